#include "darsova/foundation/text.h"

#include <unicode/stringpiece.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

#include <QList>
#include <algorithm>

namespace darsova::text {

bool is_white(char32_t c) {
    // QChar::isSpace covers the Unicode separators and the usual control spaces; the information
    // separators count as white space too, as they do for splitting.
    return QChar::isSpace(c) || (c >= 0x1C && c <= 0x1F);
}

QString strip(const QString& text) {
    qsizetype b = 0, e = text.size();
    while (b < e && is_white(text[b].unicode())) ++b;
    while (e > b && is_white(text[e - 1].unicode())) --e;
    return text.mid(b, e - b);
}

QString without_marks(const QString& text) {
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    for (const char32_t c : decomposed.toUcs4())
        if (QChar::combiningClass(c) == 0) out.append(QString::fromUcs4(&c, 1));
    return out;
}

std::string fold_case_utf8(std::string_view utf8) {
    // Most names, codes and telephones are plain ASCII, whose full folding is A-Z to a-z: the SQL
    // search folds every candidate row through here, so that case skips the UTF-16 round trip.
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        std::string out(utf8);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return out;
    }
    icu::UnicodeString u =
        icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    u.foldCase(U_FOLD_CASE_DEFAULT);
    std::string out;
    u.toUTF8String(out);
    return out;
}

QString fold_case(const QString& text) {
    // Straight into a QString buffer: tables fold every cell of a sorted column through here.
    if (text.isEmpty()) return text;
    const auto* src = reinterpret_cast<const UChar*>(text.utf16());
    const auto length = static_cast<int32_t>(text.size());
    UErrorCode err = U_ZERO_ERROR;
    const int32_t needed = u_strFoldCase(nullptr, 0, src, length, U_FOLD_CASE_DEFAULT, &err);
    if (err != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(err)) return text.toCaseFolded();
    QString out(needed, Qt::Uninitialized);
    err = U_ZERO_ERROR;
    u_strFoldCase(reinterpret_cast<UChar*>(out.data()), needed, src, length, U_FOLD_CASE_DEFAULT, &err);
    if (U_FAILURE(err)) return text.toCaseFolded();
    return out;
}

}  // namespace darsova::text
