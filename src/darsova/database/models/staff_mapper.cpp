// The mapper of the staff entities, compiled here once for every file that uses them.
#include "darsova/database/models/staff.h"

namespace darsova::db {

template struct Mapper<models::PersonnelSalarie>;
template struct Mapper<models::DocumentPersonnel>;
template struct Mapper<models::PeriodePaiePersonnel>;
template struct Mapper<models::ElementPaiePersonnel>;
template struct Mapper<models::AvancePersonnel>;
template struct Mapper<models::ImputationAvancePersonnel>;
template struct Mapper<models::ReglementPersonnel>;
template struct Mapper<models::CloturePaiePersonnel>;

}  // namespace darsova::db
