/*
 * Paints the ring and its legend in one pass and answers which slice lies under a point.
 * paint_ring sums the positive values, sizes the circle from what the legend needs, draws and
 * records the slices, then covers their middle to form the hole. The legend follows in rows of
 * three, two or one lines, or through paint_legend_columns when even one-line rows do not fit.
 * slice_at works from the recorded geometry and angles alone, so its answers match the last paint
 * and not a state set since.
 */
#include "darsova/ui/components/chart_ring.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "darsova/ui/components/widgets.h"
#include "darsova/ui/theme.h"

namespace darsova::ui::components::charts {

namespace {

double radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

// Into [0, 360).
double turn(double degrees) {
    // fmod keeps the sign of its argument, so -90 stays -90 and needs the extra turn to become
    // 270.
    const double r = std::fmod(degrees, 360.0);
    return r < 0 ? r + 360.0 : r;
}

QString tooltip(const QStringList& labels, qsizetype i, const QString& value, const QString& share) {
    const QString tail = value + QStringLiteral(" (") + share + QStringLiteral(")");
    if (i >= labels.size()) return tail;  // a value without its label: no empty name in front
    return labels[i] + QStringLiteral(" : ") + tail;
}

// A legend longer than the body in one column of one-line rows: swatch, label and share in
// columns filled from the reading side, the value left to the tip. The font shrinks (to 7 points)
// while the columns would be too narrow to read; what still does not fit ends in a "+N" row whose
// tip names the entries left out.
template <class Share, class Colour>
void paint_legend_columns(QPainter& p, const QRectF& area, const QStringList& labels,
                          const QStringList& amounts, const std::vector<double>& values,
                          const Share& share_of, const Colour& colour_of, bool rtl,
                          std::vector<HitEntry>& hit) {
    constexpr double MIN_COLUMN = 110;
    const qsizetype n = std::min<qsizetype>(labels.size(), qsizetype(values.size()));
    QFont font = p.font();
    const auto layout = [&](const QFont& f, qsizetype& per_column, qsizetype& columns, double& row_h) {
        row_h = QFontMetricsF(f).height() + 6;
        per_column = std::max<qsizetype>(1, qsizetype(area.height() / row_h));
        // Division rounded up: 25 entries at 10 per column need 3 columns.
        columns = (n + per_column - 1) / per_column;
    };
    qsizetype per_column = 1, columns = 1;
    double row_h = 0;
    layout(font, per_column, columns, row_h);
    // A smaller font lowers the rows, so more fit in a column and fewer, wider columns are needed;
    // the layout is therefore recomputed at each step. A font sized in pixels reports a point size
    // of -1 and is left as it is.
    while (area.width() / double(columns) < MIN_COLUMN && font.pointSizeF() > 7) {
        font.setPointSizeF(std::max(7.0, font.pointSizeF() - 0.5));
        layout(font, per_column, columns, row_h);
    }
    const qsizetype fitting_columns = std::max<qsizetype>(1, qsizetype(area.width() / MIN_COLUMN));
    columns = std::min(columns, fitting_columns);
    const qsizetype room = per_column * columns;
    // With 10 rows per column and 2 columns there is room for 20. Of 25 entries 19 are drawn, and
    // the last place reads "+6".
    const qsizetype shown = n <= room ? n : room - 1;  // the last place then says how many are left
    const double col_w = area.width() / double(columns);
    p.setFont(font);
    const QFontMetricsF fm(font);
    const Qt::Alignment lead = reading_edge(rtl) | Qt::AlignVCenter;
    // Entries run down a column before moving to the next, and column 0 is the one on the reading
    // side.
    const auto place = [&](qsizetype k) {
        const double x = rtl ? area.right() - double(k / per_column + 1) * col_w
                             : area.left() + double(k / per_column) * col_w;
        return QRectF(x, area.top() + double(k % per_column) * row_h, col_w, row_h);
    };
    for (qsizetype i = 0; i < shown; ++i) {
        const QRectF cell = place(i);
        const QString pct = share_of(values[size_t(i)]);
        p.setPen(Qt::NoPen);
        p.setBrush(colour_of(i));
        p.drawRoundedRect(QRectF(rtl ? cell.right() - 12 : cell.left(), cell.center().y() - 5, 10, 10), 2, 2);
        const double pct_w = fm.horizontalAdvance(pct) + 4;
        // The label gets what is left after 18 pixels for the swatch, the share and a gap of 6.
        // The clamp keeps a wide share from giving the box a negative width.
        const double label_w = std::max(0.0, col_w - 18 - pct_w - 6);
        const QRectF label_box(rtl ? cell.right() - 18 - label_w : cell.left() + 18, cell.top(), label_w,
                               row_h);
        const QRectF pct_box(rtl ? cell.left() : cell.right() - pct_w, cell.top(), pct_w, row_h);
        p.setPen(TEXT);
        p.drawText(label_box, lead, fm.elidedText(labels[i], Qt::ElideRight, label_w - 2));
        p.setPen(MUTED);
        p.drawText(pct_box, Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter | LTR, pct);
        hit.push_back({cell, tooltip(labels, i, amounts[i], pct)});
    }
    if (shown < n) {
        QStringList rest;
        for (qsizetype i = shown; i < n; ++i)
            rest << tooltip(labels, i, amounts[i], share_of(values[size_t(i)]));
        const QRectF cell = place(shown);
        p.setPen(TEXT);
        p.drawText(cell.adjusted(rtl ? 0 : 18, 0, rtl ? -18 : 0, 0), lead | LTR,
                   QStringLiteral("+%1").arg(n - shown));
        hit.push_back({cell, rest.join(u'\n')});
    }
    p.setPen(TEXT);
}

}  // namespace

void paint_ring(QPainter& p, const QRectF& body, const State& state, bool rtl, std::optional<int> hover,
                RingRecords& ring, std::vector<HitEntry>& hit) {
    // Gives s something to refer to when the state has no series; it is static so that the
    // reference stays valid through the whole paint.
    static const Series no_series;
    const Series& s = state.series.empty() ? no_series : state.series.front();
    // An empty list falls back as well as an absent one, so the modulo in colour_of never divides
    // by zero.
    const QStringList& colors = s.colors && !s.colors->isEmpty() ? *s.colors : PALETTE;
    const bool counts = s.counts.value_or(false);
    const bool slice_pct = s.slice_pct.value_or(true);
    const auto& values = s.values;
    // Only positive values count, matching the slices drawn below, so that the slices together
    // fill the circle.
    double total = 0;
    for (const double v : values)
        if (v > 0) total += v;

    QStringList amounts;
    for (const double v : values) {
        // Counts are cut toward zero, not rounded: 3.9 shows as "3".
        amounts << (counts ? QString::number(static_cast<long long>(std::trunc(v))) : fmt_money(v));
    }

    const QFont base = p.font();
    const QFontMetrics fm(base);
    double widest = 0;
    for (const auto& t : amounts) widest = std::max(widest, double(fm.horizontalAdvance(t)));
    for (const auto& t : state.labels) widest = std::max(widest, double(fm.horizontalAdvance(t)));
    // The legend asks for its widest text plus 40, at least 160 in all, but never takes more than
    // half the body.
    const double legend_w = std::min(std::max(widest, 120.0) + 40, 0.5 * body.width());
    // The 80 leaves 40 pixels on either side of the ring for the shares written outside it. A body
    // of 500 by 300 with a 160 wide legend gives min(300, 340) - 86 = 214.
    const double d = std::min(body.height(), body.width() - legend_w) - 6 - 80;
    // Nothing is drawn below this size, not even the legend, so no hit entries are added either.
    if (d < 40) {
        ring = {};
        return;
    }

    const QRectF circle(rtl ? body.right() - d - 4 - 40 : body.left() + 4 + 40,
                        body.top() + (body.height() - d) / 2, d, d);
    ring.slices.clear();
    ring.slice_text.clear();
    // The inner radius has to agree with the hole painted below: 0.28 d taken off each side leaves
    // a diameter of 0.44 d, a radius of 0.22 d. If only one of them changed, the hover band would
    // no longer match the picture.
    ring.geom = RingGeom{circle.center().x(), circle.center().y(), d / 2, d * 0.22};
    auto colour_of = [&](qsizetype i) { return QColor(colors[i % colors.size()]); };
    auto share_of = [&](double v) {
        return (total != 0 ? percent_of(v, total) : QStringLiteral("0")) + QStringLiteral(" %");
    };

    // With nothing positive to share out, an outline stands in for the slices. Its pen is 14 wide
    // and centred on the path, so the inset of 7 keeps the outer edge on the circle.
    if (total <= 0) {
        p.setPen(QPen(GRID, 14));
        p.drawEllipse(circle.adjusted(7, 7, -7, -7));
    } else {
        // drawPie counts in sixteenths of a degree, counterclockwise from 3 o'clock: 1440 is 12
        // o'clock, 5760 a full turn, and a negative span runs clockwise.
        int start = 1440;
        for (qsizetype i = 0; i < qsizetype(values.size()); ++i) {
            const double v = values[size_t(i)];
            if (v <= 0) continue;
            // Values 1 and 3 give spans of -1440 and -4320. Each span is rounded on its own and
            // start moves on by the rounded one, so neighbours meet exactly while the last slice
            // may end a few sixteenths off 12 o'clock.
            const int span = -int(std::nearbyint(5760.0 * v / total));
            const double mid = radians((start + span / 2.0) / 16.0);
            const double off = hover == int(i) ? 4.0 : 0.0;
            p.setPen(QPen(QColor(Qt::white), 2));
            p.setBrush(colour_of(i));
            // The hovered slice moves 4 pixels along its middle angle; the sine is negated because
            // y grows downward in the widget.
            p.drawPie(circle.translated(off * std::cos(mid), -off * std::sin(mid)), start, span);
            // The record holds the index into the values, as skipped values make it differ from
            // the slice's position in the list. The hover offset is left out, so hit testing does
            // not change when a slice is pulled out.
            ring.slices.push_back({int(i), start / 16.0, span / 16.0});
            ring.slice_text[int(i)] = tooltip(state.labels, i, amounts[i], share_of(v));
            start += span;
        }

        // The slices are full pies reaching the centre; painting this disc over them makes the
        // ring, so it must come after the loop and before the total.
        p.setBrush(QColor(QString::fromLatin1(theme::SURFACE)));
        p.setPen(Qt::NoPen);
        const QRectF hole = circle.adjusted(0.28 * d, 0.28 * d, -0.28 * d, -0.28 * d);
        p.drawEllipse(hole);

        p.setPen(TEXT);
        const QString centre = counts ? compact_number(total) : fmt_money(total);
        QFont font = base;
        // The total shrinks by half points until it takes at most 80 percent of the hole's width,
        // or until the font reaches 7 points.
        while (font.pointSizeF() > 7 && QFontMetrics(font).horizontalAdvance(centre) > 0.8 * hole.width())
            font.setPointSizeF(font.pointSizeF() - 0.5);
        p.setFont(font);
        const double line_h = QFontMetrics(font).height();
        p.drawText(QRectF(hole.left(), hole.center().y() - line_h / 2, hole.width(), line_h),
                   Qt::AlignCenter | LTR, centre);
        p.setFont(base);

        if (slice_pct) {
            QFont bold = base;
            bold.setBold(true);
            p.setFont(bold);
            const QFontMetrics bfm(bold);
            // This loop works in plain degrees from 90 downward and must skip the same values as
            // the slice loop, or the shares would drift away from their slices.
            double angle = 90.0;
            for (const double v : values) {
                if (v <= 0) continue;
                const double sweep = 360.0 * v / total;
                const double mid = radians(angle - sweep / 2);
                const double r = d / 2 + 8;
                const double x = circle.center().x() + r * std::cos(mid);
                const double y = circle.center().y() - r * std::sin(mid);
                const QString text = percent_of(v, total) + QStringLiteral(" %");
                const double w = bfm.horizontalAdvance(text) + 6;
                // On the right half the box starts at the anchor point, on the left half it ends
                // there, so the text extends away from the ring on both sides.
                const QRectF box = std::cos(mid) >= 0
                                       ? QRectF(x, y - bfm.height() / 2.0, w, bfm.height())
                                       : QRectF(x - w, y - bfm.height() / 2.0, w, bfm.height());
                p.setPen(TEXT);
                p.drawText(box, Qt::AlignCenter | LTR, text);
                angle -= sweep;
            }
        }
        p.setFont(base);
    }

    // Shares written beside the slices stand up to 8 pixels plus their width out from the ring:
    // the legend then keeps the same 44 pixels from the ring as the far side, so they never overlap.
    const double gap = slice_pct && total > 0 ? 44 : 14;
    const double lx = rtl ? body.left() : circle.right() + gap;
    const double lw = rtl ? circle.left() - gap - body.left() : body.right() - lx;
    // Three lines a row (label, value, share) while the rows fit the body; then two (the value and
    // the share side by side), then one, rather than rows cut off at the bottom.
    const double fh = fm.height();
    const double heights[] = {fh + 8, 2 * fh + 10, 3 * fh + 14};
    // With a text height of 16 the rows are 24, 42 or 62 high. Six labels in a body of 300 need
    // 372 for three lines but 252 for two, so two are used.
    int lines = 3;
    while (lines > 1 && double(state.labels.size()) * heights[lines - 1] > body.height()) --lines;
    // A label without a value, or a value without a label, gets no legend row; this bound also
    // keeps the indexing below in range.
    const qsizetype rows = std::min<qsizetype>(state.labels.size(), qsizetype(values.size()));
    if (double(rows) * heights[0] > body.height()) {
        paint_legend_columns(p, QRectF(lx, body.top(), lw, body.height()), state.labels, amounts, values,
                             share_of, colour_of, rtl, hit);
        return;
    }
    const double row_h = heights[lines - 1];
    // Texts start after the swatch, on the reading side, as one block under the label.
    const double tw = lw - 18;
    const double tx = rtl ? lx : lx + 18;
    const Qt::Alignment lead = reading_edge(rtl) | Qt::AlignVCenter;
    double y = body.top() + std::max(0.0, (body.height() - double(state.labels.size()) * row_h) / 2);
    for (qsizetype i = 0; i < rows; ++i) {
        const QString pct = share_of(values[size_t(i)]);
        const QRectF sw(rtl ? lx + lw - 12 : lx, y + 6, 10, 10);
        p.setPen(Qt::NoPen);
        p.setBrush(colour_of(i));
        p.drawRoundedRect(sw, 2, 2);

        const double value_w = fm.horizontalAdvance(amounts[i]);
        const double tail_w = value_w + 8 + fm.horizontalAdvance(pct);
        // On a single line the label gives up the width of value and share plus a gap of 8;
        // otherwise it has the line to itself.
        const double label_w = lines == 1 ? tw - tail_w - 8 : tw;
        p.setPen(TEXT);
        p.drawText(QRectF(rtl ? tx + tw - label_w : tx, y, label_w, fh + 4), lead,
                   fm.elidedText(state.labels[i], Qt::ElideRight, int(label_w - 4)));
        if (lines == 3) {
            p.drawText(QRectF(tx, y + fh + 4, tw, fh + 2), lead | LTR, amounts[i]);
            p.setPen(MUTED);
            p.drawText(QRectF(tx, y + 2 * fh + 6, tw, fh + 2), lead | LTR, pct);
        } else {
            // The value, then its share beside it in reading order: under the label, or at the
            // end of the label's own line.
            const QRectF line = lines == 2 ? QRectF(tx, y + fh + 4, tw, fh + 2) : QRectF(tx, y, tw, fh + 4);
            // Under the label the pair sits on the reading side, left in left-to-right; on the
            // label's own line it sits at the far end, right in left-to-right. Right-to-left
            // mirrors both cases.
            const bool at_left = (lines == 2) != rtl;
            const QRectF block(at_left ? line.left() : line.right() - tail_w, line.top(), tail_w,
                               line.height());
            const double pct_w = tail_w - value_w - 8;
            const QRectF value_box(rtl ? block.right() - value_w : block.left(), block.top(), value_w,
                                   block.height());
            const QRectF pct_box(rtl ? block.left() : block.right() - pct_w, block.top(), pct_w,
                                 block.height());
            // The box is exactly as wide as the measured text, so clipping is turned off to keep
            // glyph edges that reach past it.
            p.drawText(value_box,
                       Qt::AlignAbsolute | Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip | LTR,
                       amounts[i]);
            p.setPen(MUTED);
            p.drawText(pct_box, Qt::AlignAbsolute | Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip | LTR,
                       pct);
        }

        // The target spans the row's full width and height, so the tip also gives the full label
        // where the drawn one is elided.
        hit.push_back({QRectF(lx, y, lw, row_h), tooltip(state.labels, i, amounts[i], pct)});
        y += row_h;
    }
}

std::optional<int> slice_at(const RingRecords& ring, const QPointF& pos) {
    if (!ring.geom) return std::nullopt;
    const auto& g = *ring.geom;
    const double dx = pos.x() - g.cx;
    const double dy = pos.y() - g.cy;
    const double r = std::hypot(dx, dy);
    if (r < g.r_in || r > g.r_out + 4) return std::nullopt;
    // dy is negated to get the counterclockwise angles that the records use.
    const double angle = turn(std::atan2(-dy, dx) * 180.0 / std::numbers::pi);
    for (const auto& s : ring.slices) {
        // Spans are negative, so start + span is the slice's lower end. For start 90 and span
        // -180, lo is 270; a point at angle 0 lies 90 past it, within 180, and hits. Measuring
        // from lo modulo 360 handles slices that cross 0 without a special case.
        const double lo = turn(s.start + s.span);
        if (turn(angle - lo) <= std::min(-s.span, 360.0)) return s.index;
    }
    return std::nullopt;
}

}  // namespace darsova::ui::components::charts
