// The mapper of the teacher payroll entities, compiled here once for every file that uses them.
#include "darsova/database/models/teacher_payroll.h"

namespace darsova::db {

template struct Mapper<models::ConventionRemunerationEnseignant>;
template struct Mapper<models::TauxPourcentageGroupe>;
template struct Mapper<models::HistoriqueSalaireEnseignant>;
template struct Mapper<models::PeriodeRemunerationEnseignant>;
template struct Mapper<models::CalculRemunerationEnseignant>;
template struct Mapper<models::DetailPourcentageEnseignant>;
template struct Mapper<models::HeureEnseigneeValidee>;
template struct Mapper<models::AvanceEnseignant>;
template struct Mapper<models::ReglementEnseignant>;
template struct Mapper<models::ClotureRemunerationEnseignant>;

}  // namespace darsova::db
