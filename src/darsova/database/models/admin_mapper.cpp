// The mapper of the admin entities, compiled here once for every file that uses them.
#include "darsova/database/models/admin.h"

namespace darsova::db {

template struct Mapper<models::Parametre>;
template struct Mapper<models::Permission>;
template struct Mapper<models::Role>;
template struct Mapper<models::RolePermission>;
template struct Mapper<models::Utilisateur>;
template struct Mapper<models::JournalAudit>;
template struct Mapper<models::Sauvegarde>;
template struct Mapper<models::ModePaiement>;
template struct Mapper<models::ParametreAlerte>;
template struct Mapper<models::ParametreCotisation>;
template struct Mapper<models::HistoriqueParametreCotisation>;

}  // namespace darsova::db
