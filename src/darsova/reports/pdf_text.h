#pragma once
// Text on its way into a PDF paragraph or table cell. Qt joins Arabic letters and applies the
// bidirectional algorithm itself, so texts stay in LOGICAL order here: direction marks are
// removed, an amount followed by Arabic words is normalised to "number word", and the markup
// characters are escaped. Just before layout, laid_out_line() protects the left-to-right numbers
// (an amount's digits and sign, digit groups such as "12 500", "2024-2025", "-120,00") inside
// isolates and picks the line's direction from its first strong character.
//
// Paragraph markup: "<b>", "</b>", "<u>", "</u>", "<br/>" and the entities "&amp;", "&lt;",
// "&gt;" (numeric and "&quot;"/"&apos;" references are read too).
#include <QString>
#include <QTextCharFormat>
#include <QTextLayout>
#include <vector>

#include "darsova/foundation/value.h"

namespace darsova::reports::pdf_base {

// The value as text (none: empty; numbers, dates: their ordinary text form) without direction
// marks. A text that holds Arabic letters (U+0600..U+06FF) and is, trimmed, a number followed by
// Arabic words ("1 500,00 درهم", "12 تلميذ") comes back as the number, one space, the words.
QString bidi(const i18n::Value& value);
// bidi(), then "&" -> "&amp;", "<" -> "&lt;", ">" -> "&gt;".
QString esc(const i18n::Value& value);
// A table cell: each line of the value through esc(), joined with "<br/>" (no empty last line).
QString cell_text(const i18n::Value& value);
// Lines of a text at every line break (LF, CR, CR LF, VT, FF, NEL, U+2028, U+2029); a final
// break adds no line; the empty text is one empty line.
QStringList split_lines(const QString& text);

// One line of a paragraph: its characters and where bold and underline apply.
struct MarkupLine {
    QString text;
    std::vector<QTextLayout::FormatRange> formats;  // bold: font weight; underline: underline
};
// The lines of a paragraph's markup (split at "<br/>"), tags removed and entities decoded. Unknown
// tags are dropped.
std::vector<MarkupLine> parse_markup(const QString& markup, const QFont& bold_font);
// The visible text of markup: tags removed, entities decoded, lines joined with a space.
QString plain_text(const QString& markup);

// A line ready for QTextLayout: the text with its left-to-right numbers in isolates, the
// formats moved along, and the direction of its first strong character (left to right when it
// has none).
struct LaidOutLine {
    QString text;
    std::vector<QTextLayout::FormatRange> formats;
    Qt::LayoutDirection direction = Qt::LeftToRight;
};
LaidOutLine laid_out_line(const MarkupLine& line);
// The direction of a text's first strong character, left to right when there is none.
Qt::LayoutDirection first_strong_direction(const QString& text);
bool has_arabic(const QString& text);
bool has_digit(const QString& text);

}  // namespace darsova::reports::pdf_base
