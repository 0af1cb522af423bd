/*
 * Reads the current entry's data as a 64-bit identifier; an empty list gives none either.
 */
#include "darsova/ui/modules/transport/combo_ids.h"

#include <QComboBox>

namespace darsova::ui::transport {

std::optional<std::int64_t> current_id(const QComboBox* combo) {
    const QVariant v = combo->currentData();
    if (!v.isValid()) return std::nullopt;
    return v.toLongLong();
}

}  // namespace darsova::ui::transport
