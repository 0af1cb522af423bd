#pragma once
// The weekly timetable: recurring slots (a group, its teacher, a room, a weekday, hours and a
// validity period), saved only when no other active slot of the same teacher, room or group
// overlaps them; deactivation; lists and the slots held on a date.
#include <QDate>
#include <QString>
#include <QTime>
#include <cstdint>
#include <optional>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/database/models/pedagogy.h"
#include "darsova/services/security/access_control.h"

namespace darsova::services::pedagogy {

using Id = std::int64_t;

// A proposed slot and the clash tests to run on it. Weekdays are ISO (1 Monday .. 7 Sunday);
// the validity period includes both dates.
struct ConflictCheck {
    Id group_id = 0;
    Id teacher_id = 0;
    Id room_id = 0;
    int day = 0;
    QTime start;
    QTime end;
    QDate valid_from;
    QDate valid_to;
    std::optional<Id> exclude_session_id;  // none or 0: exclude nothing
    bool check_group = true;
    bool check_room = true;
    bool check_teacher = true;
};

// "errors.time_order" (end not after start), "errors.dates_order" (period reversed), then the
// first clash among teacher, room and group, in that order: "errors.conflict_teacher",
// "errors.conflict_room" or "errors.conflict_group" with the existing slot's group name and its
// hours ("%H:%M") as group, start and end. Times touching end to start do not clash; periods
// sharing one day do.
void check_conflicts(db::Session& s, const ConflictCheck& check);

// Creates (no session_id) or edits a slot; the teacher is always the group's current teacher and
// the room must be active; "emplois.gerer".
models::Seance save_session(db::Session& s, const Actor& actor, Id group_id, Id room_id, int day,
                            const QTime& start, const QTime& end, const QDate& valid_from,
                            const QDate& valid_to, std::optional<Id> session_id = std::nullopt);
// The change of a stored slot as the form sends it: only what the user changed; what is left out
// keeps its stored value.
struct SessionChanges {
    std::optional<Id> group_id;
    std::optional<Id> room_id;
    std::optional<int> day;
    std::optional<QTime> start;
    std::optional<QTime> end;
    std::optional<QDate> valid_from;
    std::optional<QDate> valid_to;
};
// "emplois.gerer", NotFound "SEANCES", then save_session over the stored slot with the changes
// applied (same refusals, same audit).
models::Seance update_session(db::Session& s, const Actor& actor, Id session_id,
                              const SessionChanges& changed);
// "emplois.gerer"; an inactive slot is accepted (and audited) again.
void deactivate_session(db::Session& s, const Actor& actor, Id session_id);

// Filters that are none or 0 filter nothing; annee_id filters on the slot's group's year.
struct SessionFilter {
    std::optional<Id> teacher_id;
    std::optional<Id> group_id;
    std::optional<Id> room_id;
    std::optional<Id> annee_id;
};
// The active slots, by weekday then start time, whatever their validity period.
std::vector<models::Seance> list_sessions(db::Session& s, const SessionFilter& filter = {});
// The active slots held on a date (its weekday, inside their validity period), by start time.
std::vector<models::Seance> sessions_on(db::Session& s, const QDate& day_date);

}  // namespace darsova::services::pedagogy
