#pragma once
// Identifiers as the transport forms' lists carry them: the item data of a row identifier, and the
// identifier of a list's current entry (none for an entry without data, such as "none").
#include <QVariant>
#include <cstdint>
#include <optional>

class QComboBox;

namespace darsova::ui::transport {

QVariant id_data(std::int64_t id);
std::optional<std::int64_t> current_id(const QComboBox* combo);

}  // namespace darsova::ui::transport
