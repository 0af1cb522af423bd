#pragma once
// What the group screens show, read in batches and ready to show: the choice lists, the groups of
// a year with their level (also the attendance and timetable lists'), the rows of the groups list
// with their fill, one group's detail, the teachers a group may take and the
// preview of a new group's name.
#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/database/models/pedagogy.h"
#include "darsova/foundation/decimal.h"
#include "darsova/foundation/money.h"
#include "darsova/services/choice.h"
#include "darsova/services/pedagogy/groups.h"

namespace darsova::services::pedagogy::reads {

using Id = std::int64_t;

using services::Choice;

// A group as the lists offer it: its name and its level's code.
struct GroupChoice {
    Id id = 0;
    QString name;
    QString level;  // empty when the level is missing
};
// The groups of the year (none: every year), not archived, in the group list's order.
std::vector<GroupChoice> groups(db::Session& s, std::optional<Id> year_id);

// "<code> — <label>" of each active level, by order.
std::vector<Choice> active_levels(db::Session& s);
// The subjects of the level's active pairings by French label (a retired subject still paired is
// offered: only the pairing's flag counts); none or 0: every active subject.
std::vector<Choice> subjects_for_level(db::Session& s, std::optional<Id> niveau_id);
// Active rooms by name.
std::vector<Choice> active_rooms(db::Session& s);

// The active teachers a new group of this level and subject may take, by family name: a teacher
// who declares no subject (or no level) is a candidate for every one; one who declares some takes
// only those.
std::vector<Choice> teacher_candidates(db::Session& s, std::optional<Id> niveau_id,
                                       std::optional<Id> matiere_id);
// The active teachers other than the group's current one, by family name. Labels are distinct:
// a name shared by two teachers carries each one's code ("Alami Sara (E-002)").
std::vector<Choice> replacement_teachers(db::Session& s, Id group_id);

// The pairing's defaults for a new group, none when the level does not offer the subject.
struct PairingDefaults {
    Money fee;
    long long capacity = 0;
};
std::optional<PairingDefaults> pairing_defaults(db::Session& s, Id niveau_id, Id matiere_id);

// The name create_group would give a new group now (the next free letter of that year, level and
// subject); raises the business errors of the naming rules.
QString preview_name(db::Session& s, Id annee_id, Id niveau_id, Id matiere_id, Id enseignant_id);

// One row of the groups list.
struct GroupRow {
    Id id = 0;
    QString name, code, level, subject, teacher, room;
    long long capacity = 0;
    long long enrolled = 0;
    Money fee;
    QString status;  // computed: OUVERT, COMPLET, FERME or ARCHIVE
};
// The groups under the filter, with their active enrolment and computed status; `status` (when not
// empty) keeps only the groups of that computed status. A few statements whatever the number of
// groups.
std::vector<GroupRow> group_rows(db::Session& s, const pedagogy::GroupFilter& filter,
                                 const QString& status = QString());

struct MemberRow {
    Id id = 0;  // the group registration
    QString code, nom, prenom;
    QDate start;
    Money fee;
    std::optional<QString> phone;  // the student's
};
struct HistoryRow {
    Id id = 0;
    QString teacher, group_name;
    QDate start;
    std::optional<QDate> end;
};
struct GroupDetail {
    models::GroupeScolaire group;
    pedagogy::GroupCapacity capacity;
    std::vector<MemberRow> members;   // active registrations
    std::vector<HistoryRow> history;  // newest period first
};
// Raises NotFound when the group does not exist.
GroupDetail group_detail(db::Session& s, Id group_id);

// The stored group, none when it does not exist.
std::optional<models::GroupeScolaire> find_group(db::Session& s, Id group_id);
// The stored group; NotFound when it does not exist.
models::GroupeScolaire group(db::Session& s, Id group_id);

}  // namespace darsova::services::pedagogy::reads
