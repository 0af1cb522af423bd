#include "darsova/io/text_encoding.h"

#include <errno.h>
#include <iconv.h>

#include <QStringDecoder>
#include <array>
#include <memory>
#include <stdexcept>
#include <string>

namespace darsova::io::text_encoding {
namespace {

struct IconvCloser {
    void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};
using IconvHandle = std::unique_ptr<void, IconvCloser>;

IconvHandle open_to_utf8(const char* codepage) {
    const iconv_t cd = iconv_open("UTF-8", codepage);
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error(std::string("no converter for ") + codepage);
    return IconvHandle(cd);
}

// Each upper byte (0x80..0xFF) read alone in the page: its character, or U+FFFF when the page
// leaves the byte undefined.
std::array<char16_t, 128> page_table(const char* codepage) {
    std::array<char16_t, 128> out{};
    for (int b = 0x80; b <= 0xFF; ++b) {
        try {
            const QString c = decode_codepage(QByteArray(1, static_cast<char>(b)), codepage);
            out[b - 0x80] = c.size() == 1 ? c[0].unicode() : u'\uFFFF';
        } catch (const std::runtime_error&) {
            out[b - 0x80] = u'\uFFFF';
        }
    }
    return out;
}

bool ascii_letter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

QString decode_codepage(const QByteArray& bytes, const char* codepage) {
    if (bytes.isEmpty()) return {};
    IconvHandle cd = open_to_utf8(codepage);
    // A single-byte page gives at most three UTF-8 bytes per byte.
    std::string out(static_cast<std::size_t>(bytes.size()) * 3 + 4, '\0');
    char* in_ptr = const_cast<char*>(bytes.constData());
    std::size_t in_left = static_cast<std::size_t>(bytes.size());
    char* out_ptr = out.data();
    std::size_t out_left = out.size();
    if (iconv(static_cast<iconv_t>(cd.get()), &in_ptr, &in_left, &out_ptr, &out_left) ==
        static_cast<std::size_t>(-1))
        throw std::runtime_error(std::string("byte not defined in ") + codepage);
    out.resize(out.size() - out_left);
    return QString::fromUtf8(out.data(), static_cast<qsizetype>(out.size()));
}

Encoding guess_legacy(const QByteArray& bytes) {
    static const auto western = page_table("CP1252");
    static const auto arabic = page_table("CP1256");
    int latin_words = 0;   // accented letters inside Latin words that 1256 would turn into Arabic
    int arabic_words = 0;  // runs of upper bytes standing on their own, as Arabic words do
    const auto n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        qsizetype end = i;
        bool differs = false;
        while (end < n && static_cast<unsigned char>(bytes[end]) >= 0x80) {
            const int k = static_cast<unsigned char>(bytes[end]) - 0x80;
            if (western[k] == u'\uFFFF') return Encoding::windows_1256;
            if (western[k] != arabic[k]) differs = true;
            ++end;
        }
        const bool in_latin_word = (i > 0 && ascii_letter(static_cast<unsigned char>(bytes[i - 1]))) ||
                                   (end < n && ascii_letter(static_cast<unsigned char>(bytes[end])));
        if (in_latin_word) {
            // "é" or "ç" read alike in both pages: only a letter that differs tells them apart.
            if (differs) ++latin_words;
        } else if (end - i >= 2) {
            ++arabic_words;
        }
        i = end;
    }
    return latin_words > arabic_words ? Encoding::windows_1252 : Encoding::windows_1256;
}

Decoded decode(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return {QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3), Encoding::utf8};
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        // Excel's "Unicode text" export: UTF-16 with its mark (dropped by the decoder).
        QStringDecoder utf16(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE
                                                          : QStringConverter::Utf16BE);
        return {utf16(bytes.mid(2)), Encoding::utf16};
    }
    QStringDecoder utf8(QStringConverter::Utf8);
    QString text = utf8(bytes);
    if (!utf8.hasError()) return {std::move(text), Encoding::utf8};
    const Encoding legacy = guess_legacy(bytes);
    return {decode_codepage(bytes, legacy == Encoding::windows_1252 ? "CP1252" : "CP1256"), legacy};
}

}  // namespace darsova::io::text_encoding
