#pragma once
// Group enrolment: the groups of a subject offered with their fill and timetable, the enrolment of
// a student in one group per subject (all or nothing, within capacity, billed in the same call),
// the student's enrolments and annual registrations, and the cancellation and transfer of an
// enrolment. Writers demand their permission first and never commit: the caller's write
// transaction, whose lock is taken when it begins, keeps the capacity checks and the inserts
// together.
#include <QDate>
#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/database/models/pedagogy.h"
#include "darsova/database/models/students.h"
#include "darsova/foundation/money.h"
#include "darsova/services/pedagogy/groups.h"
#include "darsova/services/security/access_control.h"

namespace darsova::services::registrations {

using Id = std::int64_t;

// One group offered for a subject.
struct GroupChoice {
    models::GroupeScolaire group;
    pedagogy::GroupCapacity capacity;
    std::vector<models::Seance> schedule;  // active weekly sessions, by day then start time
};

// The groups of one subject for one school year and level.
struct SubjectAvailability {
    Id matiere_id = 0;
    std::vector<GroupChoice> groups;

    // True when there are groups and none of them can take a registration.
    bool all_full() const;
};

// The groups of the subject, year and level that are not archived, by letter.
SubjectAvailability available_groups(db::Session& s, Id annee_id, Id niveau_id, Id matiere_id);

// The optional arguments of enroll.
struct EnrollOptions {
    std::optional<QDate> start;  // today when none; never before the year's first day
    // Monthly reduction per group identifier; a group without an entry has none. Any positive entry demands
    // "finances.reductions"; a negative one is refused with "errors.reduction_too_high".
    std::map<Id, Money> reductions;
};

// Enrols the student in each group (at most one per subject), after the annual registration for
// the year and level, and bills each enrolment and the year's registration fee;
// "inscriptions.creer". The new enrolments, in the order of group_ids.
std::vector<models::InscriptionGroupe> enroll(db::Session& s, const Actor& actor, Id eleve_id, Id annee_id,
                                              Id niveau_id, const std::vector<Id>& group_ids,
                                              const EnrollOptions& options = {});

// The student's group enrolments (only the active ones when asked), latest start first.
std::vector<models::InscriptionGroupe> student_enrollments(db::Session& s, Id eleve_id,
                                                           bool active_only = false);
// The student's annual registrations of every status, latest first.
std::vector<models::InscriptionAnnuelle> annual_registrations(db::Session& s, Id eleve_id);
// The active group enrolments under every annual registration of the year, by annual registration,
// read in one query (a list of registrations shows them all at once).
std::map<Id, std::vector<models::InscriptionGroupe>> year_active_enrollments(db::Session& s, Id annee_id);

// Ends an active enrolment on `end` (today when none) with the reason and cancels its unpaid dues
// of the months that begin after that day; those kept because something was paid on them hold
// what is paid. An end before the enrolment's first day ends it without its having begun (it
// covers no day, bills no month); said of an enrolment that began already it is refused with
// "errors.dates_order". "inscriptions.annuler". Returns (dues cancelled, later dues kept because
// something was paid on them).
std::pair<int, int> cancel_enrollment(db::Session& s, const Actor& actor, Id inscription_groupe_id,
                                      const QString& reason, const std::optional<QDate>& end = std::nullopt);

// Moves the student to another group of the same subject on `when` (today when none): cancels
// the enrolment and enrols in the target group from that day (no earlier than its school year's
// first day), carrying the monthly reduction over. Dated before the old enrolment's first day, it
// ends the old one without its having begun. Each month is billed once: the new enrolment skips
// the months for which the old one keeps a due (the month of the transfer, and later months paid
// in part). The new enrolment.
models::InscriptionGroupe transfer_enrollment(db::Session& s, const Actor& actor, Id inscription_groupe_id,
                                              Id new_group_id, const QString& reason,
                                              const std::optional<QDate>& when = std::nullopt);

}  // namespace darsova::services::registrations
