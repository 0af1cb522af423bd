#pragma once
// How far apart Qt's PDF writer draws the glyphs of right-to-left text. The writer places each
// glyph of a run on its own, at the pen position shaping gave it, so a glyph's advance on the page
// is its font's advance plus whatever the font's positioning (GPOS: cursive joins, kerning) added
// there; the widths the PDF lists are only the font's. A reader that splits words where it finds
// a gap between two glyphs' widths splits a joined Arabic word where positioning spread it; the
// widths are widened to the advances actually drawn, which moves nothing on the page (every glyph
// keeps its own position) and closes those gaps.
#include <QByteArray>
#include <map>
#include <set>
#include <vector>

namespace darsova::reports {

// By font (the object number of the font its "/F<n>" resource names, as the writer calls them),
// by glyph: the largest advance, in thousandths of the font size, that a glyph shown alone is
// drawn with in a run that goes right to left, read off `contents` (decoded content streams).
// A mark (a glyph of no width, in `marks` by font: harakat, shadda) is placed on its letter and
// does not move the pen: the advance of the glyph after it is measured from the letter before.
using DrawnAdvances = std::map<int, std::map<quint32, double>>;
using Marks = std::map<int, std::set<quint32>>;
DrawnAdvances right_to_left_advances(const std::vector<QByteArray>& contents, const Marks& marks);

}  // namespace darsova::reports
