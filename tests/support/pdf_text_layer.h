#pragma once
// Reading a PDF document's text layer the way other programs do, for the tests of the documents:
// qpdf (a reader of its own, which also resolves the file's incremental updates) lays the file
// out uncompressed, and each Type0 font's glyphs are looked up in its ToUnicode map; pdftotext
// gives the words a search or a copy would find.
#include <QString>
#include <QStringList>
#include <set>

namespace darsova::testing {

// Each glyph of the document's embedded fonts (every glyph the font's widths list, the empty
// glyph 0 aside) that its ToUnicode map gives no value or a presentation form (U+FB50..U+FDFF,
// U+FE70..U+FEFF), as "<font> <glyph in hex>"; a failure of the test when qpdf cannot read it.
QStringList glyphs_without_text(const QString& pdf);

// The runs of Arabic letters in `text`, in order, without their marks (harakat, shadda: a
// reader may set a mark beside its word, a search passes over them).
QStringList arabic_words(const QString& text);

// Every Arabic word of the texts the program prints itself: its Arabic catalogue, the forms of its
// counted nouns and the names its first database is seeded with, read from the source tree at `source_root`,
// with the pieces of each word that carries a mark (harakat, shadda) between its marks: pdftotext may split a
// word at its mark.
std::set<QString> program_arabic_words(const QString& source_root);

}  // namespace darsova::testing
