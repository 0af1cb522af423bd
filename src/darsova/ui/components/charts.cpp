/*
 * Holds one chart state, paints it on demand and shows tooltips for what was painted. The setters
 * replace the state and request a repaint; paintEvent draws the title and hands the remaining body
 * to the painter for the kind. That painter fills hit_, and for a ring also ring_, which the mouse
 * handlers read to find the text under the pointer. Hover feeds back into painting: a change of
 * slice triggers a repaint with that slice pulled out.
 */
#include "darsova/ui/components/charts.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "darsova/ui/components/chart_hbar.h"
#include "darsova/ui/components/chart_ring.h"
#include "darsova/ui/components/chart_xy.h"
#include "darsova/ui/components/plain_tooltip.h"

namespace darsova::ui::components {

using namespace charts;

ChartWidget::ChartWidget(QWidget* parent, int min_height) : QWidget(parent) {
    setMinimumHeight(min_height);
    setMinimumWidth(260);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Without tracking, Qt sends move events only while a button is held, and no tooltip would
    // follow a plain hover.
    setMouseTracking(true);
}

void ChartWidget::set(Kind kind, const QString& title, const QStringList& labels, std::vector<Series> series,
                      std::optional<double> vmax, const QString& suffix) {
    state_ = State{kind, title, labels, std::move(series), vmax, suffix, {}};
    // The repaint comes later from the event loop; until then hit_ and ring_ still describe the
    // old picture.
    update();
}

void ChartWidget::set_bar(const QString& title, const QStringList& labels, const std::vector<double>& values,
                          const QString& color, std::optional<double> vmax, const QString& suffix) {
    set(Kind::Bar, title, labels, {Series{title, values, color}}, vmax, suffix);
}

void ChartWidget::set_hbar(const QString& title, const QStringList& labels, const std::vector<double>& values,
                           const QString& color, std::optional<double> vmax, const QString& suffix) {
    set(Kind::HBar, title, labels, {Series{title, values, color}}, vmax, suffix);
}

void ChartWidget::set_lines(const QString& title, const QStringList& labels, std::vector<Series> series) {
    set(Kind::Lines, title, labels, std::move(series));
}

void ChartWidget::set_pie(const QString& title, const QStringList& labels, const std::vector<double>& values,
                          const QStringList& colors, bool counts, bool slice_pct) {
    // The fallback is applied before front() is called, which needs a list with at least one
    // colour.
    const QStringList& chosen = colors.isEmpty() ? PALETTE : colors;
    Series s{title, values, chosen.front()};
    s.colors = chosen;
    s.counts = counts;
    s.slice_pct = slice_pct;
    set(Kind::Pie, title, labels, {std::move(s)});
}

void ChartWidget::set_message(const QString& title, const QString& message) {
    // A fresh state has the kind Empty, which makes paintEvent show the message, and drops all
    // earlier data.
    state_ = State{};
    state_.title = title;
    state_.message = message;
    update();
}

std::optional<int> ChartWidget::slice_at(const QPointF& pos) const {
    return charts::slice_at(ring_, pos);
}

void ChartWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setLayoutDirection(layoutDirection());
    // The painters only append, so without this the targets of earlier paints would pile up and be
    // found first.
    hit_.clear();
    const QRectF r = QRectF(rect()).adjusted(10, 8, -10, -8);

    QFont title_font = font();
    // A font sized in pixels reports a point size of -1, so it has to be enlarged through its
    // pixel size.
    if (title_font.pointSizeF() > 0) {
        title_font.setPointSizeF(title_font.pointSizeF() + 1);
    } else {
        title_font.setPixelSize(title_font.pixelSize() + 1);
    }
    title_font.setBold(true);
    p.setFont(title_font);
    p.setPen(TEXT);
    const double th = QFontMetrics(title_font).height() + 6;
    p.drawText(QRectF(r.left(), r.top(), r.width(), th), reading_edge(rtl()) | Qt::AlignVCenter,
               state_.title);
    // The painters measure and draw with the painter's current font, so the title font must be
    // undone before they run.
    p.setFont(font());

    const QRectF body = r.adjusted(0, th + 4, 0, 0);
    switch (state_.kind) {
        case Kind::Empty:
            p.setPen(MUTED);
            p.drawText(body, Qt::AlignCenter | Qt::TextWordWrap, state_.message);
            break;
        case Kind::Pie:
            paint_ring(p, body, state_, rtl(), hover_, ring_, hit_);
            break;
        case Kind::HBar:
            paint_hbar(p, body, state_, rtl(), hit_);
            break;
        case Kind::Bar:
        case Kind::Lines:
            paint_xy(p, body, state_, rtl(), hit_);
            break;
    }
}

void ChartWidget::mouseMoveEvent(QMouseEvent* event) {
    const QPointF pos = event->position();
    const QPoint global = event->globalPosition().toPoint();
    // ring_ is written only by the ring painter, so it is consulted for that kind alone.
    if (state_.kind == Kind::Pie) {
        const auto idx = slice_at(pos);
        // Repainting only when the slice changes avoids a paint for every pixel the pointer moves.
        if (idx != hover_) {
            hover_ = idx;
            update();
        }
        if (idx) {
            const auto found = ring_.slice_text.find(*idx);
            const QString text = plain_tooltip(found != ring_.slice_text.end() ? found->second : QString());
            if (text.isEmpty()) {
                QToolTip::hideText();
            } else {
                QToolTip::showText(global, text, this);
            }
            return;
        }
    }
    // Off the slices, a ring falls through to here as well, which is how its legend rows get their
    // tips. The first target containing the point wins.
    for (const auto& [rect, text] : hit_) {
        if (rect.contains(pos)) {
            QToolTip::showText(global, plain_tooltip(text), this);
            return;
        }
    }
    QToolTip::hideText();
}

void ChartWidget::leaveEvent(QEvent* event) {
    // No move event arrives once the pointer is outside, so the pulled-out slice has to be put
    // back here.
    if (hover_) {
        hover_.reset();
        update();
    }
    QWidget::leaveEvent(event);
}

}  // namespace darsova::ui::components
