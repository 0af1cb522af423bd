#pragma once
// The choice lists of the group screens as combo entries: each entry carries its identifier, so
// that an entry is found and selected by identifier, never by its text.
#include <vector>

#include "darsova/services/pedagogy/group_reads.h"
#include "darsova/ui/components/widgets.h"

namespace darsova::ui::groups {

std::vector<components::ComboItem> combo_items(const std::vector<services::pedagogy::reads::Choice>& choices);

}  // namespace darsova::ui::groups
