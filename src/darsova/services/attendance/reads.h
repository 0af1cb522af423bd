#pragma once
// What the attendance screens list, read in a fixed number of statements and ready to show: a
// group's sessions on a day with their room, the header of a roll call, the teachers (with their
// subjects) of the teacher-absence grid and of the search. The groups of a year are the group
// readers' (pedagogy::reads::groups).
#include <QDate>
#include <QString>
#include <QTime>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/services/attendance/roll_call.h"

namespace darsova::services::attendance::reads {

using Id = std::int64_t;

// A weekly session of a group held on a day.
struct SessionChoice {
    Id id = 0;
    QTime start, end;
    QString room;  // empty when the room is missing
};
// The group's active sessions held on that day, by start time.
std::vector<SessionChoice> group_sessions_on(db::Session& s, Id group_id, const QDate& day);

// A dated occurrence's roll call with what its header (and the printed sheet's) names.
struct RollCall {
    QString statut;  // the occurrence's status
    QString group;
    QString level;    // the group's, in the interface language
    QString teacher;  // the teacher of the occurrence (a replacement included)
    QString room;
    QDate date;
    int day = 0;       // the weekly slot's weekday, 1 = Monday
    QTime start, end;  // the weekly slot's hours
    std::vector<attendance::SheetLine> lines;
};
// NotFound when the occurrence does not exist.
RollCall roll_call(db::Session& s, Id occurrence_id);

// A teacher as the lists show it.
struct TeacherRow {
    Id id = 0;
    QString code;
    QString name;      // family name, one space, given name
    QString subjects;  // the abbreviations of the teacher's subjects, ", " between them
};
// The teachers by family name: every one, or only those not archived. The subjects are every
// subject linked to the teacher, active or not, in the order the links were stored.
std::vector<TeacherRow> teachers(db::Session& s, bool include_archived);

// A teacher's line of the teacher-absence grid: the teacher as teachers() lists it and the day's
// absence, if any (not absent: not justified, no reason).
struct TeacherAbsenceLine {
    Id id = 0;  // the teacher
    QString code;
    QString name;
    QString subjects;
    bool absent = false;
    bool justified = false;
    QString reason;  // empty without one
};
// The grid of a day: every teacher not archived, by family name, and whether the actor may record
// the day (attendance::may_record_teacher_absences). A fixed number of statements.
struct TeacherAbsenceDay {
    std::vector<TeacherAbsenceLine> lines;
    bool editable = false;
};
TeacherAbsenceDay teacher_absence_day(db::Session& s, const security::Actor& actor, const QDate& day);

// Teacher identifier -> the abbreviations of the teacher's subjects, as teachers() shows them. A
// teacher without subjects is not in the map.
std::map<Id, QString> subjects_by_teacher(db::Session& s);

}  // namespace darsova::services::attendance::reads
