#include "darsova/services/transport/common.h"

#include "darsova/foundation/errors.h"
#include "darsova/services/pedagogy/structure.h"

namespace darsova::services::transport {

void not_found(const QString& entity, Id id_) {
    throw NotFound(entity, id_);
}

std::optional<Id> registration_year(db::Session& s, const std::optional<Id>& annee_id) {
    if (annee_id) return annee_id;
    if (const auto year = pedagogy::active_year(s)) return year->id;
    return std::nullopt;
}

}  // namespace darsova::services::transport
