#include "darsova/foundation/text.h"

#include <unicode/stringpiece.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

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

std::string fold_case_utf8(std::string_view utf8) {
    icu::UnicodeString u =
        icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    u.foldCase(U_FOLD_CASE_DEFAULT);
    std::string out;
    u.toUTF8String(out);
    return out;
}

QString fold_case(const QString& text) {
    icu::UnicodeString u(reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()));
    u.foldCase(U_FOLD_CASE_DEFAULT);
    return QString(reinterpret_cast<const QChar*>(u.getBuffer()), u.length());
}

}  // namespace darsova::text
