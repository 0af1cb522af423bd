/*
 * Lays out and paints the bar and line charts, which share everything but the marks. Space is
 * taken off the body step by step: first the legend, then the scale column sized to its widest
 * tick text, then the label line. What remains is the plot, cut into equal slots. The helpers y_of
 * and cx map values and slot indices to pixels for marks and hover targets alike, so both stay
 * aligned in either direction.
 */
#include "darsova/ui/components/chart_xy.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "darsova/ui/components/chart_legend.h"

namespace darsova::ui::components::charts {

void paint_xy(QPainter& p, QRectF body, const State& state, bool rtl, std::vector<HitEntry>& hit) {
    const qsizetype n = state.labels.size();
    const QFontMetrics fm(p.font());

    // body is a copy, so moving its top below the legend does not affect the caller.
    if (state.kind == Kind::Lines && state.series.size() >= 2) {
        std::vector<LegendItem> items;
        for (const auto& s : state.series) items.push_back({s.name, s.color, s.dashed});
        const double used = paint_legend(p, body, items, rtl);
        body.setTop(body.top() + used + 2);
    }

    double top = 0;
    if (state.vmax) {
        top = *state.vmax;
    } else {
        // Starting from 0 means that series without a positive value get the top 1 from nice_max.
        double largest = 0;
        for (const auto& s : state.series)
            for (const double v : s.values) largest = std::max(largest, v);
        top = nice_max(largest);
    }
    QStringList tick_texts;
    double axis_w = 0;
    for (int k = 0; k <= 4; ++k) {
        // Five ticks divide the scale in quarters: a top of 50 gives 0, 12,50, 25, 37,50 and 50.
        tick_texts << compact_number(top * k / 4) + state.suffix;
        axis_w = std::max(axis_w, double(fm.horizontalAdvance(tick_texts.back())));
    }
    axis_w += 8;
    const double label_h = fm.height() + 6;
    const QRectF plot(rtl ? body.left() : body.left() + axis_w, body.top() + 4, body.width() - axis_w,
                      body.height() - label_h - 4);
    if (plot.width() < 40 || plot.height() < 40 || n == 0) return;

    // A given maximum of 0 would divide by zero; the factor 0 puts all marks on the baseline
    // instead.
    const double factor_of_top = top == 0 ? 0 : 1 / top;
    // Values above the top are cut to it and end at the plot's upper edge, while their texts still
    // show the real number. There is no lower limit, so negative values fall below the baseline.
    auto y_of = [&](double v) { return plot.bottom() - plot.height() * (std::min(v, top) * factor_of_top); };
    for (int k = 0; k <= 4; ++k) {
        const double y = plot.bottom() - plot.height() * (top * k / 4 * factor_of_top);
        p.setPen(QPen(GRID, 1));
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        p.setPen(MUTED);
        const double x = rtl ? plot.right() + 6 : body.left();
        p.drawText(QRectF(x, y - fm.height() / 2.0, axis_w - 6, fm.height()),
                   (rtl ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter | LTR, tick_texts[k]);
    }
    p.setPen(QPen(AXIS, 1));
    p.drawLine(QPointF(plot.left(), plot.bottom()), QPointF(plot.right(), plot.bottom()));

    const double slot = plot.width() / double(n);
    // The centre of slot i; in right-to-left with 4 labels, index 0 lands in the last slot, 3.5
    // slots from the left.
    auto cx = [&](qsizetype i) { return plot.left() + slot * (double(rtl ? n - 1 - i : i) + 0.5); };

    int widest = 0;
    for (const auto& label : state.labels) widest = std::max(widest, fm.horizontalAdvance(label));
    widest += 8;
    // Labels wider than a slot are thinned out: at 100 pixels and slots of 30 the step is 4, so
    // labels 0, 4, 8 and so on are drawn, each with four slots of room.
    const qsizetype step = std::max<qsizetype>(1, qsizetype(std::ceil(widest / slot)));
    p.setPen(MUTED);
    for (qsizetype i = 0; i < n; i += step) {
        p.drawText(QRectF(cx(i) - slot * double(step) / 2, plot.bottom() + 3, slot * double(step), label_h),
                   Qt::AlignHCenter | Qt::AlignTop, state.labels[i]);
    }
    if (state.series.empty()) return;

    if (state.kind == Kind::Bar) {
        const Series& s = state.series.front();
        const double bw = std::min(slot * 0.62, 46.0);
        const qsizetype shown = std::min<qsizetype>(n, qsizetype(s.values.size()));
        for (qsizetype i = 0; i < shown; ++i) {
            const double v = s.values[size_t(i)];
            // A negative value puts y_of below the baseline and makes the height negative;
            // normalized turns that into a proper rectangle hanging downward.
            const QRectF rect = QRectF(cx(i) - bw / 2, y_of(v), bw, plot.bottom() - y_of(v)).normalized();
            QPainterPath path;
            path.addRoundedRect(rect, 3, 3);
            p.fillPath(path, QColor(s.color));
            const QString number = compact_number(v);
            // The target covers the whole slot height, so a very short or zero bar can still be
            // hovered.
            hit.push_back({QRectF(cx(i) - slot / 2, plot.top(), slot, plot.height()),
                           state.labels[i] + QStringLiteral(" : ") + number + state.suffix});
            if (v != 0 && slot > fm.horizontalAdvance(number) + 4) {
                p.setPen(TEXT);
                p.drawText(QRectF(cx(i) - slot / 2, y_of(v) - fm.height() - 1, slot, fm.height()),
                           Qt::AlignHCenter | Qt::AlignBottom | LTR, number);
            }
        }
        return;
    }

    for (const auto& s : state.series) {
        const qsizetype shown = std::min<qsizetype>(n, qsizetype(s.values.size()));
        std::vector<QPointF> points;
        for (qsizetype i = 0; i < shown; ++i) points.emplace_back(cx(i), y_of(s.values[size_t(i)]));
        const QPen pen(QColor(s.color), 2.2, s.dashed ? Qt::DashLine : Qt::SolidLine);
        p.setPen(pen);
        for (size_t i = 1; i < points.size(); ++i) p.drawLine(points[i - 1], points[i]);
        if (!s.dashed) {
            p.setBrush(QColor(s.color));
            for (const auto& pt : points) p.drawEllipse(pt, 3.2, 3.2);
            // The brush is reset so that the fill of one series does not carry over into later
            // drawing.
            p.setBrush(Qt::NoBrush);
        }
    }
    for (qsizetype i = 0; i < n; ++i) {
        QString text = state.labels[i];
        for (const auto& s : state.series) {
            // A series that has ended before this slot adds no line to the tip.
            if (size_t(i) >= s.values.size()) continue;
            text += QLatin1Char('\n') + s.name + QStringLiteral(" : ") + compact_number(s.values[size_t(i)]);
        }
        hit.push_back({QRectF(cx(i) - slot / 2, plot.top(), slot, plot.height()), text});
    }
}

}  // namespace darsova::ui::components::charts
