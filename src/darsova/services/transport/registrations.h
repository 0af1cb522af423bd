#pragma once
// Transport registrations of a student for a school year: the frozen monthly fee, one "TRANSPORT"
// due per month to the year's end (through the billing service), and the cancellation that removes
// the registration's trip passengers and cancels its unpaid later dues.
#include <QDate>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/database/models/transport.h"
#include "darsova/foundation/decimal.h"
#include "darsova/foundation/money.h"
#include "darsova/services/security/access_control.h"
#include "darsova/services/transport/common.h"

namespace darsova::services::transport {

// The monthly fee of the group: the custom one when given, else the group's own, else its
// district's, else 0.00. Reads only.
Money monthly_fee(db::Session& s, const models::GroupeTransport& g, const std::optional<Money>& custom = {});

// Whether a running registration of a year ending on `year_end` is over for a new registration
// from `first_day`: its year ended before that day and before today. Until then it runs and rides.
bool registration_over(const QDate& year_end, const QDate& first_day);

// The optional arguments of enroll_transport.
struct EnrollOptions {
    std::optional<QDate> start;  // today when none
    std::optional<Id> pickup_point_id;
    std::optional<Money> custom_fee;  // none: no custom fee
    bool exception = false;
    QString reason;
};

// Registers the student in the group for the year. Refusals, in order, before any write:
// PermissionDenied; "errors.invalid_status" (trip type); NotFound "ANNEES_SCOLAIRES";
// "errors.year_closed"; "errors.date_outside_year"; NotFound "ELEVES"; "errors.student_not_active";
// NotFound "GROUPES_TRANSPORT"; "errors.transport_group_closed" (`code`);
// "errors.student_no_district"; "errors.district_mismatch" (`code`); "errors.transport_group_full"
// (`code`, `max`: counted in this year); "errors.transport_already_active" (`code`: a running
// registration of the same year); "parametres.gerer" and "errors.reason_required" for an exception;
// "finances.tarifs" for a custom fee; NotFound "POINTS_RAMASSAGE"; "errors.point_wrong_group";
// "errors.invalid_amount"; "errors.transport_fee_negative" for a custom fee below zero;
// "errors.transport_fee_missing" (`code`).
// A registration of an earlier year still running after that year ended (registration_over) is
// ended by this one (end_past_registrations), so that it does not double it. While its year is under way
// it keeps the student, his seats and his dues, and the registration for the next year, taken
// beside it, starts and bills no earlier than that year's first day.
// Sets the student's beneficiary flag, writes the registration (flushed) and its dues, audited
// "INSCRIPTION_TRANSPORT" on "ELEVES".
models::InscriptionTransport enroll_transport(db::Session& s, const Actor& actor, Id eleve_id, Id annee_id,
                                              Id group_id, const QString& trip_type,
                                              const EnrollOptions& options = {});

// Ends a running registration on `end` (today when none): "errors.reason_required" (before the
// lookup), NotFound "INSCRIPTIONS_TRANSPORT", "errors.already_cancelled" (also for one that a
// later year's registration takes over now: end_past_registrations is run first for the student).
// Removes its trip passengers, cancels its unpaid dues of later months. Audited
// "DESAFFECTATION_TRANSPORT".
// Returns (cancelled dues, kept dues).
std::pair<int, int> cancel_transport(db::Session& s, const Actor& actor, Id inscription_id,
                                     const QString& reason, std::optional<QDate> end = std::nullopt);

// Ends each running registration whose school year is over (ended before today), whether a
// registration of a later year took the student over (registration_over from its first day) or
// nobody registered him again: "TERMINEE" on its year's last day, its trip passengers removed, its
// dues left as billed, audited "FIN_TRANSPORT" on "ELEVES" (by `actor`, none when the program does
// it on its own). So a registration ends with its year: run at start-up, after a restore, on the
// first new day of an open window and before the transport writes that depend on it, and from
// then on it counts nowhere as running (the statistics, the passenger lists, the district counts,
// the bulk registration). Until its year is over it runs and rides, and a later one waits for it.
// Every student's, or only `eleve_id`'s. Returns the number ended.
int end_past_registrations(db::Session& s, const Actor* actor, std::optional<Id> eleve_id = std::nullopt);

// The student's registrations of every year and status, the latest first (the student file).
std::vector<models::InscriptionTransport> student_registrations(db::Session& s, Id eleve_id);

}  // namespace darsova::services::transport
