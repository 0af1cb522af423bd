// Text files in UTF-8, UTF-16 and the two legacy Windows code pages of Moroccan offices: the page
// is told from the bytes, so French capitals and Arabic letters both come through intact.
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "darsova/io/text_encoding.h"

namespace darsova::testing {
namespace {

namespace te = io::text_encoding;
using te::Encoding;

// The text written in a code page, as an old spreadsheet program saves it.
QByteArray encoded(const QString& text, const char* codepage) {
    const iconv_t cd = iconv_open(codepage, "UTF-8");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    QByteArray in = text.toUtf8();
    std::string out(static_cast<std::size_t>(in.size()) * 2 + 4, '\0');
    char* in_ptr = in.data();
    std::size_t in_left = static_cast<std::size_t>(in.size());
    char* out_ptr = out.data();
    std::size_t out_left = out.size();
    const auto done = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
    iconv_close(cd);
    EXPECT_NE(done, static_cast<std::size_t>(-1)) << text.toStdString();
    return QByteArray(out.data(), static_cast<qsizetype>(out.size() - out_left));
}

TEST(TextEncoding, LegacyFilesAreReadInTheirOwnCodePage) {
    const struct {
        const char* text;
        const char* codepage;
        Encoding expected;
    } cases[] = {
        {"nom;prenom\nÉlodie;ÇA\nÀ la Maison;Émile\n", "CP1252", Encoding::windows_1252},
        {"Prénom;Quartier\nHélène;Médina\nÉlise;Agdal\n", "CP1252", Encoding::windows_1252},
        {"الاسم;النسب\nمحمد;العلوي\nأمينة;بناني\n", "CP1256", Encoding::windows_1256},
        // Arabic with a few lower-case French letters, which both pages write alike.
        {"nom;quartier\nمحمد;حي السلام\nHélène;المدينة القديمة\n", "CP1256", Encoding::windows_1256},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const auto decoded = te::decode(encoded(text, c.codepage));
        EXPECT_EQ(decoded.encoding, c.expected) << c.text;
        EXPECT_EQ(decoded.text, text) << c.text;
    }
}

TEST(TextEncoding, ABytesUndefinedInTheWesternPageMeansArabic) {
    // 0x81 is a letter in Windows-1256 and nothing in Windows-1252.
    EXPECT_EQ(te::guess_legacy(QByteArray("Ecole\x81\xC9", 7)), Encoding::windows_1256);
    EXPECT_THROW(te::decode_codepage(QByteArray("\x81", 1), "CP1252"), std::runtime_error);
}

TEST(TextEncoding, UnicodeFilesWithOrWithoutTheirMark) {
    const QString text = QStringLiteral("nom;prénom\nالعلوي;Élodie\n");
    const QByteArray utf8 = text.toUtf8();
    EXPECT_EQ(te::decode(utf8).text, text);
    EXPECT_EQ(te::decode(QByteArray("\xEF\xBB\xBF") + utf8).text, text);
    EXPECT_EQ(te::decode(QByteArray("\xEF\xBB\xBF") + utf8).encoding, Encoding::utf8);
    QByteArray utf16("\xFF\xFE", 2);
    for (const QChar c : text) {
        utf16.append(static_cast<char>(c.unicode() & 0xFF));
        utf16.append(static_cast<char>(c.unicode() >> 8));
    }
    const auto decoded = te::decode(utf16);
    EXPECT_EQ(decoded.encoding, Encoding::utf16);
    EXPECT_EQ(decoded.text, text);
}

}  // namespace
}  // namespace darsova::testing
