#pragma once
// The vertical bar chart and the line chart: a value scale on the side where reading starts, one
// category slot per label along the bottom (from the right in right-to-left), a legend over the
// plot when there are several lines, and one hover target per slot.
#include <QRectF>
#include <vector>

#include "darsova/ui/components/chart_model.h"

class QPainter;

namespace darsova::ui::components::charts {

// Draws `state` (kind Bar, or Lines for any other kind) into `body` and appends one hit entry per
// category slot. A series shorter than the labels leaves the later slots without its value; values
// beyond the labels are not drawn.
void paint_xy(QPainter& p, QRectF body, const State& state, bool rtl, std::vector<HitEntry>& hit);

}  // namespace darsova::ui::components::charts
