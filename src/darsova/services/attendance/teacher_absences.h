#pragma once
// Teachers' absences, day by day: a row means absent that day, no row means present. Independent
// of the timetable: an absence changes no dated occurrence.
#include <QDate>
#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/database/models/pedagogy.h"
#include "darsova/services/security/access_control.h"

namespace darsova::services::attendance {

// One teacher's mark for the day. The justified flag and the reason of a teacher who is not absent
// are ignored.
struct TeacherMark {
    bool absent = false;
    bool justified = false;
    std::optional<QString> reason;  // none or blank: no reason
};
// Teacher identifier -> mark, treated in this order; teachers not named are left untouched.
using TeacherMarks = std::vector<std::pair<std::int64_t, TeacherMark>>;

// A recorded absence with its teacher, read together.
struct TeacherAbsence {
    models::AbsenceEnseignant absence;
    models::Enseignant enseignant;
};

// The absences recorded on that day, by teacher identifier.
std::map<std::int64_t, models::AbsenceEnseignant> teacher_absences_on(db::Session& s, const QDate& day);

// Whether the actor may record the day's absences: "presences.saisir" and a day open for marks
// (marks_open_on, as for the roll call), as save_teacher_absences asks before it looks at the marks.
bool may_record_teacher_absences(const Actor& actor, const QDate& day);

// Records, changes and removes the day's absences; returns the number of rows created, changed or
// removed. "presences.saisir"; removing a recorded absence also "presences.modifier". An invalid
// day ("errors.invalid_date") and a future day are refused. One "ABSENCES_ENSEIGNANTS" audit
// record per save, also when nothing changed.
int save_teacher_absences(db::Session& s, const Actor& actor, const QDate& day, const TeacherMarks& marks);

// The absences between the two dates (both included), of one teacher when teacher_id is given
// (none or 0: all), newest date first, each with its teacher. One query.
std::vector<TeacherAbsence> search_teacher_absences(db::Session& s, const QDate& start, const QDate& end,
                                                    std::optional<std::int64_t> teacher_id = std::nullopt);

}  // namespace darsova::services::attendance
