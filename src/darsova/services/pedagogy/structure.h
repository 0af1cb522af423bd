#pragma once
// The school structure: school years and the active year, cycles and levels, annual
// registrations, subjects and their pairing with levels, rooms, districts and teachers.
// Writers demand their permission first, add and flush rows in the caller's transaction, write
// their audit records and never commit.
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/database/models/pedagogy.h"
#include "darsova/database/models/students.h"
#include "darsova/database/stored_codes.h"
#include "darsova/foundation/money.h"
#include "darsova/services/security/access_control.h"

namespace darsova::services::pedagogy {

using Id = std::int64_t;

// ---- Shared checks ----------------------------------------------------------------------------

// "errors.duplicate" (value) when a row of `table` other than own_id holds exactly `value` in
// `column` (letter case and blanks count: callers normalise first). Table and column are program
// constants.
void require_unique(db::Session& s, const char* table, const char* column, const QString& value,
                    std::optional<Id> own_id);
template <class Model>
void require_unique(db::Session& s, const char* column, const QString& value, std::optional<Id> own_id) {
    require_unique(s, Model::table, column, value, own_id);
}

// A capacity or count typed as a number, truncated toward zero (12.9 gives 12).
long long whole_number(double value);

// ---- School years -----------------------------------------------------------------------------

// Creates (no year_id) or edits a year; "pedagogie.gerer". A new year is open; a closed year
// refuses edits.
models::AnneeScolaire save_school_year(db::Session& s, const Actor& actor, const QString& libelle,
                                       const QDate& start, const QDate& end, int due_day = 5,
                                       const Money& registration_fee = Money(),
                                       std::optional<Id> year_id = std::nullopt);
// Closes (closed true) or reopens a year; "parametres.gerer".
void set_year_status(db::Session& s, const Actor& actor, Id year_id, bool closed);
// The year named by the setting "app.annee_active_id" whatever its status, else the open year
// that starts last, else none.
std::optional<models::AnneeScolaire> active_year(db::Session& s);
// Stores year_id as the active year (the identifier is not checked); "parametres.gerer".
void set_active_year(db::Session& s, const Actor& actor, Id year_id);

// ---- Cycles and levels ------------------------------------------------------------------------

models::Cycle save_cycle(db::Session& s, const Actor& actor, const QString& code, const QString& fr,
                         const QString& ar, int order = 0, std::optional<Id> cycle_id = std::nullopt,
                         bool active = true);
models::Niveau save_level(db::Session& s, const Actor& actor, Id cycle_id, const QString& code,
                          const QString& fr, const QString& ar, int order = 0,
                          std::optional<Id> level_id = std::nullopt, bool active = true);

// ---- Annual registration ----------------------------------------------------------------------

// The student's registration for the year: created, or the existing one (made active again at
// this level when it was not active); "inscriptions.creer".
models::InscriptionAnnuelle register_annual(db::Session& s, const Actor& actor, Id eleve_id, Id annee_id,
                                            Id niveau_id, const std::optional<QDate>& reg_date = std::nullopt,
                                            const std::optional<QString>& info = std::nullopt);
// Moves a registration of an open year without active group registrations to another level;
// "inscriptions.creer".
void change_annual_level(db::Session& s, const Actor& actor, Id inscription_id, Id niveau_id);

// ---- Subjects and their pairing with levels ---------------------------------------------------

// Creates (no subject_id) or edits a subject; the abbreviation is stored cleaned
// (naming::normalize_abbreviation); "pedagogie.gerer".
models::Matiere save_subject(db::Session& s, const Actor& actor, const QString& fr, const QString& ar,
                             const QString& abbreviation, std::optional<Id> subject_id = std::nullopt,
                             bool active = true);

// One subject of a level's list: its monthly fee and the default capacity of its groups
// (truncated to a whole number).
struct SubjectLevelEntry {
    Id matiere_id = 0;
    Money fee;
    double capacity = 0;
};
// Replaces the list of subjects taught at a level, in the order of `entries`; subjects left out
// are deactivated, never deleted; "pedagogie.gerer".
void set_subject_levels(db::Session& s, const Actor& actor, Id niveau_id,
                        const std::vector<SubjectLevelEntry>& entries);

// set_subject_levels for a form that showed only some subjects (`shown`): the pairings of the
// subjects it did not show stay as they are; those it showed and left out are deactivated.
void set_shown_subject_levels(db::Session& s, const Actor& actor, Id niveau_id, const std::set<Id>& shown,
                              const std::vector<SubjectLevelEntry>& entries);

// An active pairing of an active subject, with that subject.
struct LevelSubject {
    models::MatiereNiveau pairing;
    models::Matiere matiere;
};
// The subjects offered at a level, by French label.
std::vector<LevelSubject> subjects_for_level(db::Session& s, Id niveau_id);

// ---- Rooms and districts ----------------------------------------------------------------------

// capacity is truncated to a whole number; "pedagogie.gerer".
models::Salle save_room(db::Session& s, const Actor& actor, const QString& name, double capacity,
                        std::optional<Id> room_id = std::nullopt, bool active = true);
// tarif none stores no fee; "parametres.gerer".
models::Quartier save_district(db::Session& s, const Actor& actor, const QString& nom_fr,
                               const std::optional<QString>& nom_ar, const std::optional<Money>& tarif = {},
                               std::optional<Id> district_id = std::nullopt, bool active = true);

// The changes of a stored room or district as their reference tab sends them: only the fields the
// user changed. A field left out keeps its stored value (a capacity beyond the tab's range, a fee
// wider than it shows); an inner none clears the Arabic name or the fee. Then as save_room or
// save_district (same refusals, same audit), after the permission; an identifier that names no row
// is a programming fault there too (std::runtime_error).
struct RoomChange {
    std::optional<QString> nom;
    std::optional<long long> capacity;
    std::optional<bool> active;
};
models::Salle update_room(db::Session& s, const Actor& actor, Id room_id, const RoomChange& changed);
struct DistrictChange {
    std::optional<QString> nom_fr;
    std::optional<std::optional<QString>> nom_ar;
    std::optional<std::optional<Money>> tarif;
    std::optional<bool> active;
};
models::Quartier update_district(db::Session& s, const Actor& actor, Id district_id,
                                 const DistrictChange& changed);

// ---- Teachers ---------------------------------------------------------------------------------

inline constexpr std::array<const char*, 4> TEACHER_STATUSES = {status::ACTIF, status::SUSPENDU,
                                                                status::CONGE, status::ARCHIVE};
inline constexpr std::array<const char*, 10> TEACHER_FIELDS = {
    "nom",     "prenom",     "nom_latin",      "cin",        "telephone",
    "adresse", "specialite", "disponibilites", "date_debut", "informations"};

// The values of the teacher form. A field left empty (nullopt) is cleared on the teacher;
// nom_latin is ignored (it always equals the family name); statut nullopt or empty keeps the
// current status ("ACTIF" for a new teacher); a new status must be one of TEACHER_STATUSES, while
// a stored status outside the list is kept when an edit leaves it unchanged.
struct TeacherData {
    std::optional<QString> nom;
    std::optional<QString> prenom;
    std::optional<QString> nom_latin;
    std::optional<QString> cin;
    std::optional<QString> telephone;
    std::optional<QString> adresse;
    std::optional<QString> specialite;
    std::optional<QString> disponibilites;
    std::optional<QDate> date_debut;
    std::optional<QString> informations;
    std::optional<QString> statut;
};

// Creates (no teacher_id) or edits a teacher with its subjects and levels (both replaced as a
// whole; unknown identifiers are dropped); a new family name renames the teacher's groups;
// "enseignants.gerer".
models::Enseignant save_teacher(db::Session& s, const Actor& actor, const TeacherData& data,
                                const std::vector<Id>& subject_ids, const std::vector<Id>& level_ids,
                                std::optional<Id> teacher_id = std::nullopt);
// Sets a teacher's status; archiving is refused while the teacher has active groups;
// "enseignants.gerer".
void set_teacher_status(db::Session& s, const Actor& actor, Id teacher_id, const QString& status);
// The teacher's groups, over every year, whose administrative status is not "ARCHIVE".
int teacher_active_groups(db::Session& s, Id teacher_id);

// The identifiers of the subjects and levels linked to a teacher, ascending.
std::vector<Id> teacher_subject_ids(db::Session& s, Id teacher_id);
std::vector<Id> teacher_level_ids(db::Session& s, Id teacher_id);

// ---- Reads and the edit of the teacher screens --------------------------------------------------

// A teacher as the teachers list shows it, with the abbreviations of its subjects (by
// abbreviation).
struct ListedTeacher {
    models::Enseignant teacher;
    QStringList subjects;
};
// The teachers of a status (all without one), by family name then id; two statements whatever
// the number of teachers.
std::vector<ListedTeacher> list_teachers(db::Session& s, const std::optional<QString>& status = std::nullopt);
// The number of "ACTIF" groups of each teacher that has one, over every school year ("FERME" and
// "ARCHIVE" groups never count), in one statement.
std::map<Id, std::int64_t> active_groups_by_teacher(db::Session& s);
// The stored teacher; NotFound when it is gone.
models::Enseignant get_teacher(db::Session& s, Id teacher_id);
// The active subjects by French label, and the active levels by their order: what the teacher
// form offers.
std::vector<models::Matiere> active_subjects(db::Session& s);
std::vector<models::Niveau> active_levels(db::Session& s);

// A teacher as a form sends it. For an edit, a field left out (nullopt) keeps its stored value;
// the outer nullopt of a nullable field means "left out", the inner one "none". For a new
// teacher a field left out is none.
struct TeacherEdit {
    std::optional<QString> nom, prenom, telephone, statut;
    std::optional<std::optional<QString>> cin, adresse, specialite, disponibilites, informations;
    std::optional<std::optional<QDate>> date_debut;
    // The ticked subjects and levels, and every entry the form offered: a stored link to an entry
    // the form did not offer (an inactive subject) was never seen, so it is kept.
    std::vector<Id> subject_ids, level_ids;
    std::vector<Id> offered_subjects, offered_levels;
};
// save_teacher of what the form sent, with the stored values of what it left out read in the
// same transaction; "enseignants.gerer".
models::Enseignant save_teacher_edit(db::Session& s, const Actor& actor, const TeacherEdit& edit,
                                     std::optional<Id> teacher_id = std::nullopt);

}  // namespace darsova::services::pedagogy
