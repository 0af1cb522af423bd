#include "darsova/reports/subset_letters.h"

#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <utility>

namespace darsova::reports {

namespace {

// Qt's PDF writer scales every subset to this many units to the em.
constexpr double SUBSET_UNITS = 2048;
// How far a redrawn contour's box and advance may lie from the font's, in those units: the writer
// rounds its points to whole units and turns curves into its own quadratic pieces (a few units).
constexpr double TOLERANCE = 8;
// Outlines nearer to each other than this are the same drawing.
constexpr double SAME = 0.5;

quint32 u16(const QByteArray& d, qsizetype at) {
    if (at < 0 || at + 2 > d.size()) return 0;
    return (static_cast<quint8>(d[at]) << 8) | static_cast<quint8>(d[at + 1]);
}

QRawFont at_subset_size(const QByteArray& file) {
    return QRawFont(file, SUBSET_UNITS, QFont::PreferNoHinting);
}

double advance(const QRawFont& font, quint32 glyph) {
    const QList<QPointF> a = font.advancesForGlyphIndexes(QList<quint32>{glyph});
    return a.isEmpty() ? 0 : a.front().x();
}

std::vector<QRectF> contour_boxes(const QRawFont& font, quint32 glyph) {
    std::vector<QRectF> boxes;
    for (const QPolygonF& contour : font.pathForGlyph(glyph).toSubpathPolygons())
        boxes.push_back(contour.boundingRect());
    return boxes;
}

// How far apart two outlines' contour boxes lie at most, or a negative value when their contours
// differ in number.
double distance(const std::vector<QRectF>& a, const std::vector<QRectF>& b) {
    if (a.size() != b.size()) return -1;
    double worst = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        worst = std::max({worst, std::abs(a[i].left() - b[i].left()), std::abs(a[i].top() - b[i].top()),
                          std::abs(a[i].right() - b[i].right()), std::abs(a[i].bottom() - b[i].bottom())});
    return worst;
}

}  // namespace

QString postscript_name(const QByteArray& font_file) {
    const QByteArray name = QRawFont(font_file, 12).fontTable("name");
    const qsizetype strings = u16(name, 4);
    for (quint32 i = 0; i < u16(name, 2); ++i) {
        const qsizetype record = 6 + 12 * static_cast<qsizetype>(i);
        if (u16(name, record + 6) != 6) continue;
        const qsizetype length = u16(name, record + 8), at = strings + u16(name, record + 10);
        if (at + length > name.size()) continue;
        const QByteArray bytes = name.mid(at, length);
        const quint32 platform = u16(name, record);
        if (platform == 1) return QString::fromLatin1(bytes);
        if (platform != 3 && platform != 0) continue;
        QString s;
        for (qsizetype k = 0; k + 1 < bytes.size(); k += 2)
            s.append(QChar(static_cast<char16_t>(u16(bytes, k))));
        return s;
    }
    return {};
}

SubsetLetters::SubsetLetters(QByteArray font_file)
    : font_file_(std::move(font_file)),
      letters_(font_file_),
      postscript_name_(reports::postscript_name(font_file_)) {
    const QRawFont font = at_subset_size(font_file_);
    QList<quint32> glyphs;
    for (quint32 g = 1; g < letters_.glyph_count(); ++g)
        if (!letters_.letters(g).isEmpty()) glyphs.append(g);
    const QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs);
    for (qsizetype i = 0; i < glyphs.size() && i < advances.size(); ++i)
        by_advance_.emplace(static_cast<int>(std::lround(advances[i].x())), glyphs[i]);
}

const SubsetLetters::Outline& SubsetLetters::outline(const QRawFont& font, quint32 glyph) const {
    auto found = outlines_.find(glyph);
    if (found == outlines_.end()) found = outlines_.emplace(glyph, contour_boxes(font, glyph)).first;
    return found->second;
}

std::vector<QString> SubsetLetters::letters_of(const QByteArray& subset,
                                               const std::vector<quint32>& glyphs) const {
    // Font engines belong to the thread that makes them: each call reads through fonts of its own.
    const QRawFont original = at_subset_size(font_file_), embedded = at_subset_size(subset);
    std::vector<QString> out(glyphs.size());
    if (!original.isValid() || !embedded.isValid()) return out;
    const std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const double width = advance(embedded, glyphs[i]);
        const std::vector<QRectF> boxes = contour_boxes(embedded, glyphs[i]);
        const int rounded = static_cast<int>(std::lround(width));
        const int slack = static_cast<int>(TOLERANCE);
        double best = TOLERANCE;
        for (auto it = by_advance_.lower_bound(rounded - slack);
             it != by_advance_.end() && it->first <= rounded + slack; ++it) {
            const double d = distance(outline(original, it->second), boxes);
            if (d < 0 || d > best + SAME) continue;
            const QString& letters = letters_.letters(it->second);
            // The nearest outline; of outlines alike, the letters first in code point order.
            if (out[i].isEmpty() || d < best - SAME || letters < out[i]) out[i] = letters;
            best = std::min(best, d);
        }
    }
    return out;
}

}  // namespace darsova::reports
