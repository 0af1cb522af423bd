#pragma once
// Identifiers as the transport forms' lists carry them: the item data of a row identifier, and the
// identifier of a list's current entry (none for an entry without data, such as "none").
#include <QVariant>
#include <cstdint>
#include <optional>

#include "darsova/ui/components/widgets.h"

class QComboBox;

namespace darsova::ui::transport {

using components::id_data;
std::optional<std::int64_t> current_id(const QComboBox* combo);

}  // namespace darsova::ui::transport
