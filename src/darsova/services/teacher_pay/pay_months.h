#pragma once
// Teacher pay. This unit holds the pay months as the pay ledger keeps them (`ledger` below,
// pay_ledger/ledger.h: months opened on first view, settlements and their cancellation, advances charged
// whole to one month, closing and justified reopening, the recompute guard), the month's
// adjustments and the withdrawal of a computation whose inputs changed. The dated conventions and
// salaries (conventions.h), the validated hours (hours.h) and the
// computation's own rules (computation.h) live beside it.
//
// Writers take the session first and the acting user second, demand their permission before
// anything else and never commit: the caller's transaction owns the work.
#include <QString>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/database/models/pedagogy.h"
#include "darsova/database/models/teacher_payroll.h"
#include "darsova/database/stored_codes.h"
#include "darsova/foundation/money.h"
#include "darsova/services/pay_ledger/ledger.h"
#include "darsova/services/security/access_control.h"

namespace darsova::services::teacher_pay {

using Id = std::int64_t;

// The summary of one teacher pay month.
struct TeacherPaySummary {
    Id period_id;
    QString mois;
    std::optional<QString> mode;   // of the current calculation; none without one
    std::optional<Money> calcule;  // its amount; none without one
    Total avances;                 // valid advances imputed to the month
    Total paye;                    // valid settlements of the month
    QString statut;                // pay_ledger::payment_status

    // What remains to pay (negative when more was advanced and paid than computed).
    Total reste() const;
};

// What a computation of the month proposes before the guard lets it be written.
struct TeacherPayDraft {
    models::CalculRemunerationEnseignant calc;
    std::vector<models::DetailPourcentageEnseignant> details;
    Total net;
};

// The tables, permissions and rules of teacher pay, as the pay ledger reads them. A month has no
// pay lines (its adjustments are three amounts of its own); an advance is charged whole to one
// month, at once or later, and never cancelled; a settlement never goes beyond what remains and
// may be cancelled; a reopened month is computed again at once; a date given but invalid is
// refused; a blank reason or closing text is stored as none; a computation may end below zero
// while nothing is settled.
struct Book {
    using Person = models::Enseignant;
    using Period = models::PeriodeRemunerationEnseignant;
    using Element = void;
    using Imputation = void;
    using Advance = models::AvanceEnseignant;
    using Settlement = models::ReglementEnseignant;
    using Closure = models::ClotureRemunerationEnseignant;
    using Summary = TeacherPaySummary;
    using Draft = TeacherPayDraft;
    using Computed = models::CalculRemunerationEnseignant;
    static constexpr const char* person_table = "ENSEIGNANTS";
    static constexpr const char* period_table = "PERIODES_REMUNERATION_ENSEIGNANTS";
    static constexpr const char* imputation_table = "AVANCES_ENSEIGNANTS";
    static constexpr const char* imputation_period = "periode_imputation_id";
    static constexpr const char* imputation_filter = " AND x.statut = 'VALIDE'";
    static constexpr const char* settlement_table = "REGLEMENTS_ENSEIGNANTS";
    static constexpr const char* advance_table = "AVANCES_ENSEIGNANTS";
    static constexpr const char* person_column = "enseignant_id";
    static constexpr auto period_person = &Period::enseignant_id;
    static constexpr auto advance_person = &Advance::enseignant_id;
    static constexpr const char* view = perm::PAIE_ENSEIGNANTS_VOIR;
    static constexpr const char* manage = perm::PAIE_ENSEIGNANTS_GERER;
    static constexpr const char* close = perm::PAIE_ENSEIGNANTS_CLOTURER;
    static constexpr const char* reopen = perm::PAIE_ENSEIGNANTS_REOUVRIR;
    static constexpr const char* settlement_action = "REGLEMENT_ENSEIGNANT";
    static constexpr const char* reopened_status = status::CALCULEE;
    static constexpr auto suspension = pay_ledger::Suspension::none;
    static constexpr bool strict_dates = true;
    static constexpr bool blank_is_none = true;
    static constexpr bool negative_net = true;
    static constexpr bool cancels_settlements = true;
    static constexpr bool cancels_advances = false;

    // The month overview lists the teachers by name: those with a month, and those with a
    // convention for it (whose month is opened then).
    static constexpr const char* overview_order = "nom";
    static pay_ledger::PaidInMonth paid_in_month(db::Session& s, const QString& mois);
    // The current calculation's amount; none without one.
    static std::optional<Money> due(db::Session& s, const Period& p);
    static Summary summarize(db::Session& s, const Period& p, const Total& imputed, const Total& paid);
    // The mode and amount of the current calculation of each of the month's periods, by period, in
    // one statement: what the overview's summaries read.
    using MonthComputations = std::unordered_map<Id, std::pair<QString, Money>>;
    static MonthComputations month_computations(db::Session& s, const QString& mois);
    static Summary summarize(const Period& p, const MonthComputations& computations, const Total& imputed,
                             const Total& paid);
    // The convention in force fixes the mode: a percentage of the month's tuition dues of the
    // groups the teacher held on the first day, the validated minutes at the hourly rate, or the
    // monthly salary in force; the month's bonuses and allowances are added and its deductions
    // taken off. Refused for a month without convention ("errors.no_convention_for_month") or, in
    // the monthly mode, without salary ("errors.no_salary_for_month").
    static Draft draft(db::Session& s, const Period& p);
    // Withdraws the previous calculation (kept), writes the new one with its snapshot and detail
    // rows and marks the month "CALCULEE". Audited "CALCUL_REMUNERATION".
    static Computed freeze(db::Session& s, const Actor& actor, Period& p, Draft&& d);
};

}  // namespace darsova::services::teacher_pay

namespace darsova::services::pay_ledger {
extern template class PayLedger<teacher_pay::Book>;
}

namespace darsova::services::teacher_pay {

// Teacher pay months, computation, settlements, advances and closing: the permissions are
// "paie_enseignants.*", the audit records go to "ENSEIGNANTS" and
// "PERIODES_REMUNERATION_ENSEIGNANTS".
inline constexpr pay_ledger::PayLedger<Book> ledger{};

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

}  // namespace darsova::services::teacher_pay
