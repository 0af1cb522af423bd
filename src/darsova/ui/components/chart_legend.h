#pragma once
// The series legend of the line chart: short coloured line markers followed by names, flowing
// over as many lines as the width needs, from the side where reading starts.
#include <QRectF>
#include <QString>
#include <vector>

class QPainter;

namespace darsova::ui::components::charts {

struct LegendItem {
    QString name;
    QString color;
    bool dashed = false;
};

// Draws the items from the top of `area` (its height is not read) and returns the height used:
// the number of lines times one line's height. Leaves the pen at the text colour.
double paint_legend(QPainter& p, const QRectF& area, const std::vector<LegendItem>& items, bool rtl);

}  // namespace darsova::ui::components::charts
