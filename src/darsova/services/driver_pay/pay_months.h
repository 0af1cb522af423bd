#pragma once
// Driver pay: a fixed monthly base salary only (no percentage, no hourly rate).
//
// Each driver has a dated base salary and one pay period per month, opened on first use, which
// holds the month's bonuses, allowances and deductions. A computation freezes the month: net due
// = base + bonuses + allowances - deductions - salary-side contributions (none are applied), with
// a snapshot of what it used. Advances charged to the month and valid settlements are subtracted
// from the net due to give what remains to pay. A closed month changes again only after a
// justified reopening. The months, their lines, settlements, advances and closing are the pay
// ledger's (`ledger` below, pay_ledger/ledger.h); this unit adds the salary history, the computation and
// the month overview, with the ledger's conventions.
#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/database/models/driver_payroll.h"
#include "darsova/database/models/transport.h"
#include "darsova/database/stored_codes.h"
#include "darsova/foundation/money.h"
#include "darsova/services/pay_ledger/ledger.h"
#include "darsova/services/security/access_control.h"

namespace darsova::services::driver_pay {

using Id = std::int64_t;

// ---- Salary history ---------------------------------------------------------------------------

// Records a base salary in force from `start` ("paie_chauffeurs.gerer"). The start must be later
// than every recorded start ("errors.salary_not_after_previous") and no closed period of the
// driver may lie in the month of `start` or later ("errors.salary_change_closed_period"). The row
// in force until then ends on the day before. Audited "SALAIRE" on "CHAUFFEURS".
models::HistoriqueSalaireChauffeur set_salary(db::Session& s, const Actor& actor, Id driver_id,
                                              const Money& base, const QDate& start,
                                              const QString& nature = pay_nature::BRUT,
                                              const std::optional<QString>& notes = std::nullopt);

// The row in force during the month: among those overlapping it, the one that starts last.
std::optional<models::HistoriqueSalaireChauffeur> salary_for_month(db::Session& s, Id driver_id,
                                                                   const QString& mois);

// The salary typed in the driver form: from the 1st of the reference month (today when none), or
// the day after the latest recorded start when that is already in or after that month. An amount
// equal, to the cent, to the latest row's returns that row and writes nothing (no permission).
models::HistoriqueSalaireChauffeur set_current_salary(db::Session& s, const Actor& actor, Id driver_id,
                                                      const Money& base,
                                                      const std::optional<QDate>& when = std::nullopt);

// ---- Summary, closing and month overview ------------------------------------------------------

// One pay month as shown, with the month's contributions.
struct DriverPaySummary : pay_ledger::LineMonth {
    Money cot_salariales;
    Money cot_patronales;

    // What the month costs the centre: deductions are the driver's, employer contributions are not.
    Total cout_employeur() const;
};

// What a computation of the month proposes before the guard lets it be written.
struct DriverPayDraft {
    models::HistoriqueSalaireChauffeur salary;
    pay_ledger::LineTotals lines;
    Money base;
    Total net;
};

// The tables, permissions and rules of driver pay, as the pay ledger reads them (pay_ledger/ledger.h).
// A settlement reports a suspended driver before a month not computed; advances are charged in
// parts and may be cancelled, as settlements may.
struct Book : pay_ledger::LineBook {
    using Person = models::Chauffeur;
    using Period = models::PeriodePaieChauffeur;
    using Element = models::ElementPaieChauffeur;
    using Advance = models::AvanceChauffeur;
    using Imputation = models::ImputationAvanceChauffeur;
    using Settlement = models::ReglementChauffeur;
    using Closure = models::CloturePaieChauffeur;
    using Summary = DriverPaySummary;
    using Draft = DriverPayDraft;
    using Computed = models::PeriodePaieChauffeur;
    static constexpr const char* person_table = "CHAUFFEURS";
    static constexpr const char* period_table = "PERIODES_PAIE_CHAUFFEURS";
    static constexpr const char* imputation_table = "IMPUTATIONS_AVANCES_CHAUFFEURS";
    static constexpr const char* settlement_table = "REGLEMENTS_CHAUFFEURS";
    static constexpr const char* advance_table = "AVANCES_CHAUFFEURS";
    static constexpr const char* person_column = "chauffeur_id";
    static constexpr auto period_person = &Period::chauffeur_id;
    static constexpr auto advance_person = &Advance::chauffeur_id;
    static constexpr const char* view = perm::PAIE_CHAUFFEURS_VOIR;
    static constexpr const char* manage = perm::PAIE_CHAUFFEURS_GERER;
    static constexpr const char* exceptional = perm::PAIE_CHAUFFEURS_EXCEPTIONNEL;
    static constexpr const char* close = perm::PAIE_CHAUFFEURS_CLOTURER;
    static constexpr const char* reopen = perm::PAIE_CHAUFFEURS_REOUVRIR;
    static constexpr const char* settlement_action = "REGLEMENT_CHAUFFEUR";
    static constexpr auto suspension = pay_ledger::Suspension::before_computed;
    static constexpr bool cancels_settlements = true;
    static constexpr bool cancels_advances = true;

    // The month overview lists the drivers by surname: those with a month, and those with a salary
    // in force that month (whose month is opened then).
    static constexpr const char* overview_order = "nom";
    static pay_ledger::PaidInMonth paid_in_month(db::Session& s, const QString& mois);
    static std::optional<Money> due(db::Session& s, const Period& p);
    static Summary summarize(db::Session& s, const Period& p, const Total& imputed, const Total& paid);
    // Net due = base (the salary in force that month) + bonuses + allowances - deductions -
    // salary-side contributions (none are applied). Refused for a suspended driver and a month
    // without salary.
    static Draft draft(db::Session& s, const Period& p);
    // Freezes totals, net due, time and snapshot. Audited "CALCUL_PAIE".
    static Computed freeze(db::Session& s, const Actor& actor, Period& p, Draft&& d);
};

}  // namespace darsova::services::driver_pay

namespace darsova::services::pay_ledger {
extern template class PayLedger<driver_pay::Book>;
}

namespace darsova::services::driver_pay {

// Driver pay months, lines, computation, settlements, advances and closing: the permissions are
// "paie_chauffeurs.*", the audit records go to "CHAUFFEURS" and "PERIODES_PAIE_CHAUFFEURS".
inline constexpr pay_ledger::PayLedger<Book> ledger{};

}  // namespace darsova::services::driver_pay
