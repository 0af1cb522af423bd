#include "darsova/ui/components/chart_ring.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "darsova/services/currency.h"
#include "darsova/ui/theme.h"

namespace darsova::ui::components::charts {

namespace {

double radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

// Into [0, 360).
double turn(double degrees) {
    const double r = std::fmod(degrees, 360.0);
    return r < 0 ? r + 360.0 : r;
}

QString tooltip(const QStringList& labels, qsizetype i, const QString& value, const QString& share) {
    const QString tail = value + QStringLiteral(" (") + share + QStringLiteral(")");
    if (i >= labels.size()) return tail;  // a value without its label: no empty name in front
    return labels[i] + QStringLiteral(" : ") + tail;
}

}  // namespace

void paint_ring(QPainter& p, const QRectF& body, const State& state, bool rtl, std::optional<int> hover,
                RingRecords& ring, std::vector<HitEntry>& hit) {
    static const Series no_series;
    const Series& s = state.series.empty() ? no_series : state.series.front();
    const QStringList& colors = s.colors && !s.colors->isEmpty() ? *s.colors : PALETTE;
    const bool counts = s.counts.value_or(false);
    const bool slice_pct = s.slice_pct.value_or(true);
    const auto& values = s.values;
    double total = 0;
    for (const double v : values)
        if (v > 0) total += v;

    QStringList amounts;
    for (const double v : values) {
        amounts << (counts ? QString::number(static_cast<long long>(std::trunc(v)))
                           : services::currency::format_amount(v));
    }

    const QFont base = p.font();
    const QFontMetrics fm(base);
    const double row_h = 3 * fm.height() + 14;
    double widest = 0;
    for (const auto& t : amounts) widest = std::max(widest, double(fm.horizontalAdvance(t)));
    for (const auto& t : state.labels) widest = std::max(widest, double(fm.horizontalAdvance(t)));
    const double legend_w = std::min(std::max(widest, 120.0) + 40, 0.5 * body.width());
    const double d = std::min(body.height(), body.width() - legend_w) - 6 - 80;
    if (d < 40) {
        ring = {};
        return;
    }

    const QRectF circle(rtl ? body.right() - d - 4 - 40 : body.left() + 4 + 40,
                        body.top() + (body.height() - d) / 2, d, d);
    ring.slices.clear();
    ring.slice_text.clear();
    ring.geom = RingGeom{circle.center().x(), circle.center().y(), d / 2, d * 0.22};
    auto colour_of = [&](qsizetype i) { return QColor(colors[i % colors.size()]); };
    auto share_of = [&](double v) {
        return (total != 0 ? percent_of(v, total) : QStringLiteral("0")) + QStringLiteral(" %");
    };

    if (total <= 0) {
        p.setPen(QPen(GRID, 14));
        p.drawEllipse(circle.adjusted(7, 7, -7, -7));
    } else {
        int start = 1440;
        for (qsizetype i = 0; i < qsizetype(values.size()); ++i) {
            const double v = values[size_t(i)];
            if (v <= 0) continue;
            const int span = -int(std::nearbyint(5760.0 * v / total));
            const double mid = radians((start + span / 2.0) / 16.0);
            const double off = hover == int(i) ? 4.0 : 0.0;
            p.setPen(QPen(QColor(Qt::white), 2));
            p.setBrush(colour_of(i));
            p.drawPie(circle.translated(off * std::cos(mid), -off * std::sin(mid)), start, span);
            ring.slices.push_back({int(i), start / 16.0, span / 16.0});
            ring.slice_text[int(i)] = tooltip(state.labels, i, amounts[i], share_of(v));
            start += span;
        }

        p.setBrush(QColor(QString::fromLatin1(theme::SURFACE)));
        p.setPen(Qt::NoPen);
        const QRectF hole = circle.adjusted(0.28 * d, 0.28 * d, -0.28 * d, -0.28 * d);
        p.drawEllipse(hole);

        p.setPen(TEXT);
        const QString centre = counts ? compact_number(total)
                                      : services::currency::format_number(total) + QLatin1Char(' ') +
                                            services::currency::symbol();
        QFont font = base;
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

    const double lx = rtl ? body.left() : circle.right() + 14;
    const double lw = rtl ? circle.left() - 14 - body.left() : body.right() - lx;
    double y = body.top() + std::max(0.0, (body.height() - double(state.labels.size()) * row_h) / 2);
    const qsizetype rows = std::min<qsizetype>(state.labels.size(), qsizetype(values.size()));
    for (qsizetype i = 0; i < rows; ++i) {
        const QString pct = share_of(values[size_t(i)]);
        const QRectF sw(rtl ? lx + lw - 12 : lx, y + 6, 10, 10);
        p.setPen(Qt::NoPen);
        p.setBrush(colour_of(i));
        p.drawRoundedRect(sw, 2, 2);

        p.setPen(TEXT);
        const QRectF lab_box =
            rtl ? QRectF(lx, y, lw - 18, fm.height() + 4) : QRectF(lx + 18, y, lw - 18, fm.height() + 4);
        p.drawText(lab_box, reading_edge(rtl) | Qt::AlignVCenter,
                   fm.elidedText(state.labels[i], Qt::ElideRight, int(lw - 22)));
        const double amount_y = y + fm.height() + 4;
        const double pct_y = amount_y + fm.height() + 2;
        p.drawText(QRectF(lx, amount_y, lw, fm.height() + 2), Qt::AlignCenter | LTR, amounts[i]);
        p.setPen(MUTED);
        p.drawText(QRectF(lx, pct_y, lw, fm.height() + 2), Qt::AlignCenter | LTR, pct);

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
    const double angle = turn(std::atan2(-dy, dx) * 180.0 / std::numbers::pi);
    for (const auto& s : ring.slices) {
        const double lo = turn(s.start + s.span);
        if (turn(angle - lo) <= std::min(-s.span, 360.0)) return s.index;
    }
    return std::nullopt;
}

}  // namespace darsova::ui::components::charts
