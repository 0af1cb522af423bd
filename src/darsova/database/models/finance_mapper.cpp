// The mapper of the finance entities, compiled here once for every file that uses them.
#include "darsova/database/models/finance.h"

namespace darsova::db {

template struct Mapper<models::Facture>;
template struct Mapper<models::Echeance>;
template struct Mapper<models::Tarif>;
template struct Mapper<models::Paiement>;
template struct Mapper<models::AffectationPaiement>;
template struct Mapper<models::CategorieDepense>;
template struct Mapper<models::Depense>;

}  // namespace darsova::db
