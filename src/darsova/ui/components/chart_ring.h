#pragma once
// The ring chart: one slice per positive value clockwise from 12 o'clock, the total in the hole,
// optionally each share beside its slice, and a legend column (swatch, label, value, share) on the
// side away from the ring; ring and legend change sides in right-to-left. Also the slice under a
// point, from what the last ring paint recorded.
#include <QPointF>
#include <QRectF>
#include <optional>
#include <vector>

#include "darsova/ui/components/chart_model.h"

class QPainter;

namespace darsova::ui::components::charts {

// Draws `state` into `body`: the slice `hover` pulled out, the slices recorded in `ring` (emptied,
// geometry none, when the body is too small for a ring, so no slice of an older ring is found)
// and one hit entry per legend row appended to `hit`. Amounts go through the active currency.
void paint_ring(QPainter& p, const QRectF& body, const State& state, bool rtl, std::optional<int> hover,
                RingRecords& ring, std::vector<HitEntry>& hit);

// The index of the recorded slice under `pos`: within the ring's band, from the hole's edge out to
// 4 pixels beyond the outer edge (as far as a hovered slice is pulled out); the first recorded
// slice wins on a boundary.
std::optional<int> slice_at(const RingRecords& ring, const QPointF& pos);

}  // namespace darsova::ui::components::charts
