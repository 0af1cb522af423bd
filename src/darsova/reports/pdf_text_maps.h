#pragma once
// The text a reader takes out of a PDF document as Qt's PDF writer leaves it: each glyph of an
// embedded font reads as the character its font's character map gives it, so the joined forms and
// ligatures that Arabic shaping puts in place of the letters read as nothing. Once the document is
// written, its fonts' ToUnicode maps are completed from the fonts they were made from: each glyph
// without a value, or given a presentation form, reads as the letters it stands for. The page
// drawn is left as it is: the maps are replaced by an update appended to the file (the PDF's own
// incremental update), every other object and byte stays where the writer put it.
#include <QByteArray>
#include <QString>
#include <functional>
#include <map>

namespace darsova::reports {

class SubsetLetters;

// The font a PDF font named `postscript_name` (its BaseFont) was made from, or null when unknown.
using FontSource = std::function<const SubsetLetters*(const QString& postscript_name)>;

// The bytes to append to `pdf` so that every glyph of its fonts made from a known font has its
// letters, empty when nothing is to be completed (or the file is not a PDF as Qt writes it, or is
// already updated).
QByteArray text_map_update(const QByteArray& pdf, const FontSource& fonts);

// The same with the fonts registered for documents.
QByteArray text_map_update(const QByteArray& pdf);

// A ToUnicode CMap's values by glyph (as Qt writes them: bfchar and bfrange entries, arrays too),
// and one written from such values.
std::map<quint32, QString> read_text_map(const QByteArray& cmap);
QByteArray write_text_map(const std::map<quint32, QString>& values);

}  // namespace darsova::reports
