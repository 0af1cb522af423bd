#pragma once
// The identifiers of the assessments screen's combos: the entries of a reader's choices, each
// carrying its row's identifier, and the identifier an entry carries back.
#include <QVariant>
#include <cstdint>
#include <optional>
#include <vector>

#include "darsova/services/choice.h"
#include "darsova/ui/components/widgets.h"

namespace darsova::ui::assessments {

using components::id_data;
// None for an entry without data (the all-groups entry, an empty combo).
std::optional<std::int64_t> id_of(const QVariant& data);
std::vector<components::ComboItem> choice_items(const std::vector<services::Choice>& choices);

}  // namespace darsova::ui::assessments
