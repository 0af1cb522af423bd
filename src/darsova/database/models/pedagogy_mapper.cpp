// The mapper of the pedagogy entities, compiled here once for every file that uses them.
#include "darsova/database/models/pedagogy.h"

namespace darsova::db {

// Explicit instantiation definitions make this translation unit emit the members of Mapper for the
// entities named, so that units which merely declare an instantiation `extern` can link against
// them. An entity declared `extern` elsewhere needs its line here, and a program may hold one such
// definition per entity.
template struct Mapper<models::Cycle>;
template struct Mapper<models::Niveau>;
template struct Mapper<models::Matiere>;
template struct Mapper<models::MatiereNiveau>;
template struct Mapper<models::Salle>;
template struct Mapper<models::Enseignant>;
template struct Mapper<models::EnseignantMatiere>;
template struct Mapper<models::EnseignantNiveau>;
template struct Mapper<models::GroupeScolaire>;
template struct Mapper<models::HistoriqueAffectationEnseignant>;
template struct Mapper<models::InscriptionGroupe>;
template struct Mapper<models::Seance>;
template struct Mapper<models::SeanceRealisee>;
template struct Mapper<models::Presence>;
template struct Mapper<models::AbsenceEnseignant>;
template struct Mapper<models::Evaluation>;
template struct Mapper<models::Note>;

}  // namespace darsova::db
