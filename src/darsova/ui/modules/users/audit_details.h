#pragma once
// The details of an audit record as one readable line: the stored JSON object's members in their
// stored order, "key: value" joined by ", ". Text that is not a JSON object is shown as stored.
#include <QString>
#include <optional>

namespace darsova::ui::users {

QString details_line(const std::optional<QString>& raw);

}  // namespace darsova::ui::users
