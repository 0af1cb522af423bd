#pragma once
// Attendance: the dated occurrences of the weekly slots, the roll call of an occurrence (one mark
// per group enrolment), the status of an occurrence as the timetable side declares it, and the
// count of past occurrences left planned. Teacher absences and the attendance history are the
// module's other two units, included at the end so that one include gives the whole module.
#include <QDate>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/database/models/pedagogy.h"
#include "darsova/database/stored_codes.h"
#include "darsova/services/security/access_control.h"

namespace darsova::services::attendance {

using Id = std::int64_t;

// The marks of a roll call, in this order (choices and statistic columns follow it).
inline const std::array<QString, 4> STATUSES = {status::PRESENT, status::ABSENT, status::RETARD,
                                                status::JUSTIFIE};
// The statuses of a dated occurrence, in this order.
inline const std::array<QString, 4> OCCURRENCE_STATUSES = {status::PREVUE, status::REALISEE, status::ANNULEE,
                                                           status::REMPLACEE};

// One line of a roll call.
struct SheetLine {
    Id inscription_id = 0;  // the key save_attendance expects
    Id eleve_id = 0;
    QString code;
    QString nom;                    // family name, one space, given name
    std::optional<QString> statut;  // none: no mark saved yet
    QString remarque;               // empty when no mark or no remark
};

// One entry of a roll call to save: the status code and the remark (none or blank: no remark).
struct Mark {
    QString statut;
    std::optional<QString> remarque;
};
// Enrolment identifier -> mark, treated in this order.
using Marks = std::vector<std::pair<Id, Mark>>;

// The length of a slot in whole minutes (leftover seconds dropped).
int session_minutes(const models::Seance& se);

// The teacher of the slot's session on `day`: a slot follows its group's teacher (the timetable
// gives it the group's, a change of teacher moves it), so its session is the teacher's that the
// group had on that day (pedagogy::teacher_on), whenever it is opened; a slot set apart with a
// teacher of its own keeps that one.
Id session_teacher(db::Session& s, const models::Seance& slot, const QDate& day);
// Raises NotFound(entity, id_).

// The occurrence of the slot on that day, created "PREVUE" (with the slot's teacher and length)
// when missing. "presences.voir". May add a row, so the caller must pass a write session, also
// when the occurrence exists (a read session is refused at once with std::logic_error, rather
// than only on the first view of a day).
models::SeanceRealisee get_occurrence(db::Session& s, const Actor& actor, Id seance_id, const QDate& day);

// The group's enrolments that count on that day, by student family name then given name (plain
// character-code order). Reads once.
std::vector<models::InscriptionGroupe> enrolled_on(db::Session& s, Id group_id, const QDate& day);

// The roll call of an occurrence: every enrolment that counts on its day, with its saved mark.
// Reads only, in a constant number of queries.
std::vector<SheetLine> attendance_sheet(db::Session& s, Id occurrence_id);

// Whether marks may be recorded for a day: a valid day not after today. The one rule of the roll
// call and of the teacher absences, asked by the screens and by the saves alike.
bool marks_open_on(const QDate& day);

// Whether the actor may take the roll call of an occurrence with that status on that day:
// "presences.saisir", the occurrence not cancelled, and marks_open_on(day), as save_attendance asks.
bool may_take_roll_call(const Actor& actor, const QString& occurrence_status, const QDate& day);

// Saves a roll call; returns the number of marks created or changed. "presences.saisir", and
// "presences.modifier" for every changed mark. Never deletes a mark.
int save_attendance(db::Session& s, const Actor& actor, Id occurrence_id, const Marks& marks);

// Declares an occurrence held, replaced, cancelled or planned again. "emplois.gerer". An
// occurrence dated after today can be neither held nor replaced ("errors.session_future").
models::SeanceRealisee set_occurrence_status(db::Session& s, const Actor& actor, Id occurrence_id,
                                             const QString& statut,
                                             std::optional<Id> replacement_teacher_id = std::nullopt,
                                             const QString& reason = QString());

// The occurrences still "PREVUE" dated before today, of one school year when year_id is given
// (none or 0: every year).
int unresolved_past_sessions(db::Session& s, std::optional<Id> year_id, const QDate& today);

}  // namespace darsova::services::attendance

#include "darsova/services/attendance/history.h"
#include "darsova/services/attendance/teacher_absences.h"
