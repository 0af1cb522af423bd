#pragma once
// Teaching groups: their computed status and fill, creation with letter, automatic name, code and
// first teacher assignment, changes of capacity, details and administrative status, the teacher
// change, lists and members, and the renaming after a teacher's family name changes.
#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/database/models/pedagogy.h"
#include "darsova/database/stored_codes.h"
#include "darsova/foundation/money.h"
#include "darsova/services/security/access_control.h"

namespace darsova::services::pedagogy {

using Id = std::int64_t;

// The computed statuses of a group (never stored).
inline const QString OUVERT = status::OUVERT;
inline const QString COMPLET = status::COMPLET;
inline const QString FERME = status::FERME;
inline const QString ARCHIVE = status::ARCHIVE;

// A group's fill as the registration and group screens show it.
struct GroupCapacity {
    Id group_id = 0;
    QString name;
    long long capacity = 0;
    long long enrolled = 0;
    QString status;

    // Free places, never below 0.
    long long available() const { return capacity > enrolled ? capacity - enrolled : 0; }
    // 100 * enrolled / capacity rounded to one decimal (exact ties to even); 0.0 for capacity 0.
    double fill_rate() const;
    bool selectable() const { return status == OUVERT; }

    bool operator==(const GroupCapacity&) const = default;
};

// The group's registrations whose statut is "ACTIVE".
long long active_count(db::Session& s, Id group_id);
// "ARCHIVE" (archived, or its year closed), "FERME", "COMPLET" (enrolled reaches the capacity) or
// "OUVERT", in this order of precedence.
QString compute_status(const models::GroupeScolaire& g, const QString& year_statut, long long enrolled);
QString compute_status(db::Session& s, const models::GroupeScolaire& g, long long enrolled);
GroupCapacity capacity_info(db::Session& s, const models::GroupeScolaire& g);
// The subject's French label, as group names use it.
QString label_fr(const models::Matiere& subject);
// ---- Creation and changes ---------------------------------------------------------------------

struct NewGroupOptions {
    std::optional<Id> salle_id;
    std::optional<Money> tarif;      // none: the fee of the subject-level pairing
    std::optional<QString> remarks;  // stored as given
    std::optional<QString> nom;      // a name chosen instead of the automatic one
};

// Creates a group of an open year for an active subject-level pairing and an active teacher;
// "groupes.gerer".
models::GroupeScolaire create_group(db::Session& s, const Actor& actor, Id annee_id, Id niveau_id,
                                    Id matiere_id, Id enseignant_id, double capacity,
                                    const NewGroupOptions& options = {});

// "groupes.capacite"; never below the active registrations.
void update_capacity(db::Session& s, const Actor& actor, Id group_id, double capacity);
// Room, monthly fee and remarks, all three written; "groupes.gerer", plus "finances.tarifs" when
// the fee changes. No fee is refused ("errors.field_required"): a free group has a fee of 0.
void update_group_details(db::Session& s, const Actor& actor, Id group_id, std::optional<Id> salle_id,
                          const std::optional<Money>& tarif, const std::optional<QString>& remarks);
// What a details form changed: a field left none keeps the stored value.
struct GroupDetailsChange {
    std::optional<std::optional<Id>> salle_id;
    std::optional<Money> tarif;
    std::optional<std::optional<QString>> remarks;
};
// update_group_details with the stored value of every field left out.
void update_group_details(db::Session& s, const Actor& actor, Id group_id, const GroupDetailsChange& change);
// "ACTIF", "FERME" or "ARCHIVE"; "groupes.gerer".
void set_admin_status(db::Session& s, const Actor& actor, Id group_id, const QString& status,
                      const QString& reason = QString());
// The groups page's close button: a closed group ("FERME") opens again ("ACTIF"), any other one is
// closed. The stored status decides, as set_admin_status checks and journals it.
void toggle_closed(db::Session& s, const Actor& actor, Id group_id, const QString& reason);

// The group's teacher on `day`, from its dated history of assignments: the one covering the day
// with the latest start (a change takes effect on its own day), else the group's current teacher
// (a group with no history keeps today's assignment); none for an unknown group. Every dated
// session of the group belongs to it, whenever it is opened, and its pay follows it.
std::optional<Id> teacher_on(db::Session& s, Id group_id, const QDate& day);
// The same as an SQL expression: the group given by the SQL expression `group`, the day (ISO
// text) by `day` (each read twice, so a numbered parameter such as "?1").
std::string teacher_on_sql(const std::string& group, const std::string& day);

// Gives the group another (active) teacher from `effective` (today when none; never before the
// open assignment period's start: "errors.dates_order"): checks the new teacher's weekly slots,
// closes the open assignment period, renames an automatically named group, moves the group's
// active slots and its sessions dated from the change that are neither held nor replaced, and
// opens a new period; "groupes.gerer".
models::GroupeScolaire change_teacher(db::Session& s, const Actor& actor, Id group_id, Id enseignant_id,
                                      const std::optional<QDate>& effective = std::nullopt);

// Recomputes the automatic names of the teacher's groups that are not archived (custom names
// stay). No permission and no audit: the teacher save that calls it does both.
void refresh_group_names_for_teacher(db::Session& s, Id teacher_id);

// ---- Lists ------------------------------------------------------------------------------------

// Filters that are none or 0 filter nothing.
struct GroupFilter {
    std::optional<Id> annee_id;
    std::optional<Id> niveau_id;
    std::optional<Id> matiere_id;
    std::optional<Id> enseignant_id;
    bool include_archived = false;
};
// By level id, subject id, then letter (character order).
std::vector<models::GroupeScolaire> list_groups(db::Session& s, const GroupFilter& filter = {});
// The group's registrations, only the active ones unless active_only is false.
std::vector<models::InscriptionGroupe> group_members(db::Session& s, Id group_id, bool active_only = true);

// ---- A teacher's groups and timetable ----------------------------------------------------------

// One group of a teacher as the teachers page lists it.
struct TeacherGroupRow {
    models::GroupeScolaire group;
    std::optional<QString> level_code;  // none for a level no longer stored
    GroupCapacity capacity;
};
// One weekly slot of a teacher with the names it shows.
struct TeacherSlotRow {
    models::Seance slot;
    QString group;                // display name, also of an archived group or another teacher's
    std::optional<QString> room;  // none for a room no longer stored
};
struct TeacherTimetable {
    std::vector<TeacherGroupRow> groups;   // as list_groups orders them
    std::vector<TeacherSlotRow> sessions;  // as list_sessions orders them
};
// The teacher's groups of the year (all years without one) and active weekly slots; names read
// once per kind, not per row.
TeacherTimetable teacher_timetable(db::Session& s, Id teacher_id, std::optional<Id> year_id);

}  // namespace darsova::services::pedagogy
