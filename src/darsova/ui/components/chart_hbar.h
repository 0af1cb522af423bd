#pragma once
// The horizontal bar chart: one row per category, a label column on the side where reading
// starts, the bars on a light track growing from that side, the values in a column on the other
// side, and one hover target per row.
#include <QRectF>
#include <vector>

#include "darsova/ui/components/chart_model.h"

class QPainter;

namespace darsova::ui::components::charts {

// Draws `state` into `body` and appends one hit entry per drawn row, top row first. A negative
// value draws no bar (its text still shows it).
void paint_hbar(QPainter& p, const QRectF& body, const State& state, bool rtl, std::vector<HitEntry>& hit);

}  // namespace darsova::ui::components::charts
