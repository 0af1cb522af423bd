#include "darsova/services/transport/common.h"

#include "darsova/foundation/errors.h"
#include "darsova/services/pedagogy/structure.h"

namespace darsova::services::transport {

void not_found(const QString& entity, Id id_) {
    throw NotFound(entity, id_);
}

std::string rides_on(const std::string& alias, const std::string& day_param) {
    const std::string& x = alias;
    const std::string& d = day_param;
    // Another running registration of the student that this one waits for (its year ends before
    // this one starts and is not over), or that takes this one over (this one's year ended before
    // it starts and is over).
    return "NOT EXISTS (SELECT 1 FROM \"INSCRIPTIONS_TRANSPORT\" o JOIN \"ANNEES_SCOLAIRES\" oy ON oy.id = "
           "o.annee_id JOIN \"ANNEES_SCOLAIRES\" xy ON xy.id = " +
           x + ".annee_id WHERE o.eleve_id = " + x + ".eleve_id AND o.statut = 'ACTIVE' AND o.id <> " + x +
           ".id AND ((oy.date_fin < " + x + ".date_debut AND oy.date_fin >= " + d + ") OR (xy.date_fin < " +
           "o.date_debut AND xy.date_fin < " + d + ")))";
}

std::optional<Id> registration_year(db::Session& s, const std::optional<Id>& annee_id) {
    if (annee_id) return annee_id;
    if (const auto year = pedagogy::active_year(s)) return year->id;
    return std::nullopt;
}

}  // namespace darsova::services::transport
