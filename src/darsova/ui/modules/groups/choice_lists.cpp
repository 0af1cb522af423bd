/*
 * Turns the choices read from the database into combo entries, keeping their order and storing
 * each id as a qlonglong in the entry's data.
 */
#include "darsova/ui/modules/groups/choice_lists.h"

namespace darsova::ui::groups {

std::vector<components::ComboItem> combo_items(
    const std::vector<services::pedagogy::reads::Choice>& choices) {
    std::vector<components::ComboItem> out;
    out.reserve(choices.size());
    for (const auto& c : choices) out.push_back({c.label, QVariant::fromValue(static_cast<qlonglong>(c.id))});
    return out;
}

}  // namespace darsova::ui::groups
