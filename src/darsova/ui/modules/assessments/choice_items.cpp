/*
 * Wraps identifiers into combo entries, in the order given, and unwraps them again.
 */
#include "darsova/ui/modules/assessments/choice_items.h"

namespace darsova::ui::assessments {

std::optional<std::int64_t> id_of(const QVariant& data) {
    // Tested first because an invalid QVariant converts to 0, which would pass for an identifier.
    if (!data.isValid()) return std::nullopt;
    return data.toLongLong();
}

std::vector<components::ComboItem> choice_items(const std::vector<services::Choice>& choices) {
    std::vector<components::ComboItem> items;
    items.reserve(choices.size());
    for (const auto& c : choices) items.push_back({c.label, id_data(c.id)});
    return items;
}

}  // namespace darsova::ui::assessments
