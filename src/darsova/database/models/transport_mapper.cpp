// The mapper of the transport entities, compiled here once for every file that uses them.
#include "darsova/database/models/transport.h"

namespace darsova::db {

template struct Mapper<models::CategoriePermis>;
template struct Mapper<models::Chauffeur>;
template struct Mapper<models::PermisConduire>;
template struct Mapper<models::PermisCategorie>;
template struct Mapper<models::HistoriqueStatutChauffeur>;
template struct Mapper<models::ContratChauffeur>;
template struct Mapper<models::DocumentChauffeur>;
template struct Mapper<models::Vehicule>;
template struct Mapper<models::GroupeTransport>;
template struct Mapper<models::HistoriqueAffectationChauffeur>;
template struct Mapper<models::CircuitTransport>;
template struct Mapper<models::PointRamassage>;
template struct Mapper<models::InscriptionTransport>;
template struct Mapper<models::TrajetPlanifie>;
template struct Mapper<models::PassagerTrajet>;

}  // namespace darsova::db
