/*
 * Draws the first series as horizontal bars, one row per label, mirrored when rtl is set. Texts
 * are measured first, because the label and value columns decide the width left for the bars. Each
 * row then paints its track, bar, label and value in that order and appends a hit rectangle as
 * wide as the body.
 */
#include "darsova/ui/components/chart_hbar.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace darsova::ui::components::charts {

namespace {

void fill_rounded(QPainter& p, const QRectF& rect, const QColor& colour) {
    QPainterPath path;
    path.addRoundedRect(rect, 3, 3);
    p.fillPath(path, colour);
}

}  // namespace

void paint_hbar(QPainter& p, const QRectF& body, const State& state, bool rtl, std::vector<HitEntry>& hit) {
    const qsizetype n = state.labels.size();
    if (n == 0 || state.series.empty()) return;
    const Series& s = state.series.front();
    double vmax = 0;
    if (state.vmax) {
        vmax = *state.vmax;
    } else {
        double largest = 0;
        for (const double v : s.values) largest = std::max(largest, v);
        vmax = nice_max(largest);
    }
    const QFontMetrics fm(p.font());
    int widest = 0;
    for (const auto& label : state.labels) widest = std::max(widest, fm.horizontalAdvance(label));
    // Labels get at most 45% of the body: at a width of 400, a widest label of 230 asks for 240
    // and gets 180, and longer texts are elided when drawn.
    const double label_w = std::min(widest + 10.0, body.width() * 0.45);
    // At least four digits wide, and as wide as the widest value, so that no value is cut.
    int widest_value = fm.horizontalAdvance(QStringLiteral("0000") + state.suffix);
    for (const double v : s.values)
        widest_value = std::max(widest_value, fm.horizontalAdvance(compact_number(v) + state.suffix));
    const double value_w = widest_value + 8;
    const QRectF plot(rtl ? body.left() + value_w : body.left() + label_w, body.top(),
                      body.width() - label_w - value_w, body.height());
    // Rows stop growing at 30, so three rows in a height of 300 fill the top 90.
    const double row = std::min(plot.height() / double(n), 30.0);
    const QColor track(QStringLiteral("#EEF1F4"));
    const QColor colour(s.color);
    const Qt::Alignment start = reading_edge(rtl) | Qt::AlignVCenter;

    // The shorter of labels and values sets the count, which keeps both lookups in range.
    const qsizetype rows = std::min<qsizetype>(n, qsizetype(s.values.size()));
    for (qsizetype i = 0; i < rows; ++i) {
        const QString& lab = state.labels[i];
        const double v = s.values[size_t(i)];
        const double y = plot.top() + double(i) * row;
        // With a plot 200 wide and vmax 50, a value of 20 gives 80. A value above vmax fills the
        // track, a negative one draws no bar, and a zero vmax skips the division.
        const double w = vmax != 0 ? std::max(0.0, plot.width() * std::min(v, vmax) / vmax) : 0;
        const QRectF bar(rtl ? plot.right() - w : plot.left(), y + row * 0.18, w, row * 0.64);
        fill_rounded(p, QRectF(plot.left(), bar.top(), plot.width(), bar.height()), track);
        if (w > 0) fill_rounded(p, bar, colour);

        p.setPen(TEXT);
        const QRectF lab_rect =
            rtl ? QRectF(plot.right() + 6, y, label_w - 6, row) : QRectF(body.left(), y, label_w - 6, row);
        p.drawText(lab_rect, start, fm.elidedText(lab, Qt::ElideRight, int(label_w - 8)));

        p.setPen(MUTED);
        const QString value = compact_number(v) + state.suffix;
        const QRectF val_rect =
            rtl ? QRectF(body.left(), y, value_w - 4, row) : QRectF(plot.right() + 4, y, value_w, row);
        p.drawText(val_rect, start | LTR, value);

        // Carries the whole label, which the drawn text may have cut.
        hit.push_back({QRectF(body.left(), y, body.width(), row), lab + QStringLiteral(" : ") + value});
    }
}

}  // namespace darsova::ui::components::charts
