#pragma once
// Teacher pay. This unit holds the pay months: a teacher's month opened on first view, the guard
// that refuses any change to a closed month, its adjustments, and the withdrawal of a computation
// whose inputs changed. The dated conventions and salaries, the validated hours, the computation,
// and the advances, settlements and closing live in the units included at the end; together they
// form the one service module the screens and documents call.
//
// Writers take the session first and the acting user second, demand their permission before
// anything else and never commit: the caller's transaction owns the work.
#include <QString>
#include <cstdint>
#include <optional>

#include "darsova/database/engine.h"
#include "darsova/database/models/teacher_payroll.h"
#include "darsova/services/money.h"
#include "darsova/services/security.h"

namespace darsova::services::teacher_payroll_service {

using Id = std::int64_t;

// The teacher's pay month, created "OUVERTE" (totals 0.00) the first time it is asked for;
// "paie_enseignants.voir". Opening writes, so the caller must pass a write session, also when
// the month already exists (a read session is refused at once with std::logic_error, rather
// than only on the first view of a month). An invalid month key: "errors.invalid_month", before
// anything is stored.
models::PeriodeRemunerationEnseignant get_period(db::Session& s, const Actor& actor, Id teacher_id,
                                                 const QString& mois);

// Refuses a closed month: "errors.period_closed" with `month`.
void require_open(const models::PeriodeRemunerationEnseignant& p);

// Sets the month's bonuses, allowances and deductions (each read by money(), none or "" is 0.00,
// none below zero) and sends a computed month back to be computed; "paie_enseignants.gerer".
void set_adjustments(db::Session& s, const Actor& actor, Id period_id, const Money& primes = Money(),
                     const Money& indemnites = Money(), const Money& retenues = Money());

// Withdraws the month's current calculation (kept, no longer current) and puts a "CALCULEE"
// month back to "OUVERTE". Writes the month.
void invalidate_computation(db::Session& s, models::PeriodeRemunerationEnseignant& p);

// Sends back to be computed the teacher's computed months (not the closed ones) from `from_month`
// on, up to `to_month` when given, whose current calculation is in `mode` (any mode when empty):
// a later change of an input (a convention, a salary, validated hours) must not leave figures
// standing that no longer follow from the inputs, nor let them be closed. Returns the months
// sent back.
std::vector<QString> invalidate_stale(db::Session& s, Id teacher_id, const QString& from_month,
                                      const std::optional<QString>& to_month = std::nullopt,
                                      const QString& mode = {});

// The month's current calculation, or none (also for an unknown month). No permission.
std::optional<models::CalculRemunerationEnseignant> current_calc(db::Session& s, Id period_id);

}  // namespace darsova::services::teacher_payroll_service

// The rest of the module.
#include "darsova/services/teacher_pay_computation.h"
#include "darsova/services/teacher_pay_conventions.h"
#include "darsova/services/teacher_pay_hours.h"
#include "darsova/services/teacher_pay_settlements.h"
