#pragma once
// What the timetable screens show, read in a fixed number of statements and ready to show: the
// weekly sessions of a view with the names they carry, the teachers, groups and rooms a view can be
// narrowed to, and what the session form offers and loads.
#include <QDate>
#include <QString>
#include <QTime>
#include <cstdint>
#include <optional>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/services/choice.h"
#include "darsova/services/pedagogy/timetable.h"

namespace darsova::services::pedagogy::reads {

using Id = std::int64_t;
using services::Choice;

// One active weekly session with the names of its group, teacher and room.
struct SessionRow {
    Id id = 0;
    int day = 0;  // ISO weekday, 1 Monday .. 7 Sunday
    QTime start, end;
    QString group;
    Id group_id = 0;
    QString teacher;  // family name, one space, given name
    QString room;
    QDate valid_from, valid_to;
};
// The sessions list_sessions gives for the same filter, in its order (weekday, start time, then
// identifier), in one statement.
std::vector<SessionRow> session_rows(db::Session& s, const pedagogy::SessionFilter& filter);

// One active weekly session as the printed timetable shows it.
struct PrintedSession {
    int day = 0;  // ISO weekday, 1 Monday .. 7 Sunday
    QTime start, end;
    QString group;    // the group's display name
    QString teacher;  // family name, one space, given name
    QString room;
    int level_order = 0;  // the group's level
    QString level;        // in the current language
};
// The active sessions under the filter (none or 0: no filter), each with its group, teacher and
// room (a session always has all three), in the order the database gives them, in one statement.
std::vector<PrintedSession> printed_sessions(db::Session& s, const pedagogy::SessionFilter& filter);

// The teachers whose status is "ACTIF", by family name, labelled "family given".
std::vector<Choice> active_teachers(db::Session& s);
// The groups of the year (none: of every year), archived ones left out, in the groups list's
// order, labelled "name (level code)".
std::vector<Choice> group_choices(db::Session& s, std::optional<Id> year_id);
// Every room, active or not, by name.
std::vector<Choice> every_room(db::Session& s);

// What the session form offers and, for an edit, the stored session. A stored group or room the
// lists do not offer (an archived group, another year's group, an inactive room) comes with its
// label, so the form can keep showing it rather than put another one in its place.
struct SessionForm {
    std::vector<Choice> groups;
    std::vector<Choice> rooms;  // the active rooms, by name
    std::optional<QDate> year_start, year_end;
    std::optional<models::Seance> session;
    std::optional<Choice> stored_group;  // only when not among `groups`
    std::optional<Choice> stored_room;   // only when not among `rooms`
};
// NotFound("SEANCES") when session_id names no session.
SessionForm session_form(db::Session& s, std::optional<Id> session_id, std::optional<Id> year_id);

}  // namespace darsova::services::pedagogy::reads
