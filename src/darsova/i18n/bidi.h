#pragma once
// Invisible direction marks that keep Latin and numeric fragments (codes, school years, amounts,
// numbers, group names) in left-to-right order inside Arabic text, and their removal before text
// goes where the marks do harm (PDF, Excel, sorting, charts).
#include <QString>

#include "darsova/foundation/value.h"

namespace darsova::i18n {

// A wrapped fragment is LEFT-TO-RIGHT EMBEDDING, the fragment, POP DIRECTIONAL FORMATTING.
inline constexpr char16_t LTR_OPEN = u'\u202A';
inline constexpr char16_t LTR_CLOSE = u'\u202C';
// Group names start with this prefix and may hold an Arabic teacher name; they stay left to right.
inline constexpr const char16_t* GROUP_PREFIX = u"Groupe ";

// The text without any of the eleven direction marks (U+200E, U+200F, U+202A..U+202E,
// U+2066..U+2069), whatever the current language. Every other character stays.
QString strip_bidi(const QString& text);

// What tr() does to each parameter in a right-to-left language, for a line built from pieces
// rather than from a catalogue text: the value's text form, wrapped unless it is Arabic text (a
// character in U+0600..U+06FF) that is not a group name. The empty text stays empty. Does not look
// at the current language.
QString isolate(const Value& value);

// A table cell or list item: a group name or a negative number is wrapped while the language is
// right to left; any other text is returned unchanged.
QString bidi_cell(const QString& text);
QString bidi_cell(QString&& text);

// A left-to-right fragment placed into a sentence: wrapped while the language is right to left
// (the empty text too), the plain text form otherwise.
QString ltr(const QString& text);
QString ltr(const Value& value);
inline QString ltr(const char* text) {
    return ltr(QString::fromUtf8(text));
}

}  // namespace darsova::i18n
