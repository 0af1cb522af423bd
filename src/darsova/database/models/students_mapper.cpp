// The mapper of the students entities, compiled here once for every file that uses them.
#include "darsova/database/models/students.h"

namespace darsova::db {

template struct Mapper<models::Quartier>;
template struct Mapper<models::Eleve>;
template struct Mapper<models::Parent>;
template struct Mapper<models::EleveParent>;
template struct Mapper<models::AnneeScolaire>;
template struct Mapper<models::InscriptionAnnuelle>;

}  // namespace darsova::db
