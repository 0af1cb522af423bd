// The mapper of the driver payroll entities, compiled here once for every file that uses them.
#include "darsova/database/models/driver_payroll.h"

namespace darsova::db {

template struct Mapper<models::HistoriqueSalaireChauffeur>;
template struct Mapper<models::PeriodePaieChauffeur>;
template struct Mapper<models::ElementPaieChauffeur>;
template struct Mapper<models::CotisationChauffeur>;
template struct Mapper<models::AvanceChauffeur>;
template struct Mapper<models::ImputationAvanceChauffeur>;
template struct Mapper<models::ReglementChauffeur>;
template struct Mapper<models::CloturePaieChauffeur>;

}  // namespace darsova::db
