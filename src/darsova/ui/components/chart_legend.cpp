/*
 * Places legend entries one after another with a running offset x and a line top y, both counted
 * from the reading side, so one loop serves both directions. The returned height tells the caller
 * how far to move its plot down.
 */
#include "darsova/ui/components/chart_legend.h"

#include <QFontMetrics>
#include <QPainter>

#include "darsova/ui/components/chart_model.h"

namespace darsova::ui::components::charts {

double paint_legend(QPainter& p, const QRectF& area, const std::vector<LegendItem>& items, bool rtl) {
    const QFontMetrics fm(p.font());
    const double h = fm.height() + 4;
    double x = 0;
    double y = area.top();
    for (const auto& item : items) {
        const double w = 22 + fm.horizontalAdvance(item.name) + 28;
        // An item never wraps from an empty line: one wider than the area stands alone.
        if (x + w > area.width() && x > 0) {
            x = 0;
            y += h;
        }
        // x is a distance from the reading side: in an area from 0 to 300, a 90 wide entry at x =
        // 100 starts at 100, or at 110 in right-to-left.
        const double left = rtl ? area.right() - x - w : area.left() + x;
        const double sw_x = rtl ? left + w - 20 : left + 2;
        p.setPen(QPen(QColor(item.color), 3, item.dashed ? Qt::DashLine : Qt::SolidLine));
        p.drawLine(QPointF(sw_x, y + h / 2), QPointF(sw_x + 16, y + h / 2));
        p.setPen(TEXT);
        const QRectF text_rect = rtl ? QRectF(left, y, w - 26, h) : QRectF(left + 22, y, w - 22, h);
        p.drawText(text_rect, reading_edge(rtl) | Qt::AlignVCenter, item.name);
        x += w;
    }
    p.setPen(TEXT);
    // y is the top of the last line, so its height is added; an empty list still returns one line.
    return y + h - area.top();
}

}  // namespace darsova::ui::components::charts
