#pragma once
// Text helpers that every layer shares: trimming white space in the Unicode sense and full Unicode
// case folding, written once so that services, SQL searches and tables agree on both.
#include <QString>
#include <string>
#include <string_view>

namespace darsova::text {

// White space in the Unicode sense (every width of space, no-break spaces, tabs, line breaks), and
// the information separators U+001C..U+001F.
bool is_white(char32_t c);
// Leading and trailing white space removed.
QString strip(const QString& text);
// Compatibility decomposition with every combining mark removed: accents go, ligatures and
// full-width or superscript forms become their plain letters and digits ("Élodie" -> "Elodie").
QString without_marks(const QString& text);
// Full Unicode case folding (ICU, default mappings): "É" -> "é", "Straße" -> "strasse".
QString fold_case(const QString& text);
// The same on UTF-8 text, for the SQL function that searches call.
std::string fold_case_utf8(std::string_view utf8);

}  // namespace darsova::text
