#pragma once
// The letters of the glyphs of a font subset that Qt's PDF writer embeds. The writer numbers the
// glyphs of a subset in the order it first draws them and writes each anew from its outline,
// scaled to 2048 units to the em, keeping nothing of its number in the font: a glyph is found
// again in the font by its advance and the boxes of its contours. Of several glyphs with the same
// outline (a letter and its Persian look-alike, an alternate identical to its base form), the one
// whose letters come first in code point order is taken.
#include <QByteArray>
#include <QRawFont>
#include <QRectF>
#include <QString>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "darsova/reports/font_letters.h"

namespace darsova::reports {

class SubsetLetters {
  public:
    // From the bytes of the font file the subsets were made from.
    explicit SubsetLetters(QByteArray font_file);

    // Its PostScript name (the BaseFont of the PDF fonts made from it), empty when it has none.
    const QString& postscript_name() const { return postscript_name_; }

    // For each of `glyphs` of `subset` (the embedded font file), the letters of the font's glyph
    // it was written from; empty where no glyph of the font that stands for letters has its advance
    // and outline. Safe to call from several threads at once.
    std::vector<QString> letters_of(const QByteArray& subset, const std::vector<quint32>& glyphs) const;

  private:
    using Outline = std::vector<QRectF>;
    const Outline& outline(const QRawFont& font, quint32 glyph) const;  // under mutex_

    QByteArray font_file_;
    FontLetters letters_;
    QString postscript_name_;
    std::multimap<int, quint32> by_advance_;  // glyphs with letters, by rounded advance in 2048ths
    mutable std::mutex mutex_;
    mutable std::unordered_map<quint32, Outline> outlines_;
};

// The PostScript name (name id 6) of a font file's naming table, empty when it has none.
QString postscript_name(const QByteArray& font_file);

}  // namespace darsova::reports
