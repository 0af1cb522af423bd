#pragma once
// The choice lists of the group screens: school years (newest first), active levels by order,
// and the subjects offered at a level (every active subject when no level is given). Each reads
// in the caller's session and returns plain items for fill_combo; none adds an "all" entry.
#include <cstdint>
#include <optional>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/ui/components/widgets.h"

namespace darsova::ui::groups {

std::vector<components::ComboItem> years_items(db::Session& s);
// "<code> — <label>" for each active level.
std::vector<components::ComboItem> levels_items(db::Session& s);
// The subjects of the level's active pairings, by French label; none or 0: every active subject.
std::vector<components::ComboItem> subjects_for_level_items(db::Session& s,
                                                            std::optional<std::int64_t> niveau_id);

}  // namespace darsova::ui::groups
