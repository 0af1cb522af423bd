#pragma once
// Salaried-staff pay: a fixed monthly salary, read from the staff record when the month is
// computed (no dated salary history, no contributions, no snapshot).
//
// Each person has one pay period per month, opened on first use, holding the month's bonuses,
// allowances and deductions. A computation freezes the month: net due = base + bonuses +
// allowances - deductions. Advances charged to the month and valid settlements are subtracted
// from the net due to give what remains to pay. A closed month changes again only after a
// justified reopening. Settlements and advances are never cancelled. The months, their lines,
// settlements, advances and closing are the pay ledger's (`ledger` below, pay_ledger/ledger.h); this
// unit adds the computation and the month overview, with the ledger's conventions.
#include <QString>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/database/models/staff.h"
#include "darsova/database/stored_codes.h"
#include "darsova/foundation/money.h"
#include "darsova/services/pay_ledger/ledger.h"
#include "darsova/services/security/access_control.h"

namespace darsova::services::staff_pay {

using Id = std::int64_t;

// One pay month as shown.
struct StaffPaySummary : pay_ledger::LineMonth {};

// What a computation of the month proposes before the guard lets it be written.
struct StaffPayDraft {
    pay_ledger::LineTotals lines;
    Money base;
    Total net;
};

// The tables, permissions and rules of staff pay, as the pay ledger reads them (pay_ledger/ledger.h).
// A settlement reports a month not computed before a suspended person; advances are charged in
// parts; nothing is cancelled.
struct Book : pay_ledger::LineBook {
    using Person = models::PersonnelSalarie;
    using Period = models::PeriodePaiePersonnel;
    using Element = models::ElementPaiePersonnel;
    using Advance = models::AvancePersonnel;
    using Imputation = models::ImputationAvancePersonnel;
    using Settlement = models::ReglementPersonnel;
    using Closure = models::CloturePaiePersonnel;
    using Summary = StaffPaySummary;
    using Draft = StaffPayDraft;
    using Computed = models::PeriodePaiePersonnel;
    static constexpr const char* person_table = "PERSONNEL_SALARIE";
    static constexpr const char* period_table = "PERIODES_PAIE_PERSONNEL";
    static constexpr const char* imputation_table = "IMPUTATIONS_AVANCES_PERSONNEL";
    static constexpr const char* settlement_table = "REGLEMENTS_PERSONNEL";
    static constexpr const char* advance_table = "AVANCES_PERSONNEL";
    static constexpr const char* person_column = "personnel_id";
    static constexpr auto period_person = &Period::personnel_id;
    static constexpr auto advance_person = &Advance::personnel_id;
    static constexpr const char* view = perm::PAIE_PERSONNEL_VOIR;
    static constexpr const char* manage = perm::PAIE_PERSONNEL_GERER;
    static constexpr const char* exceptional = perm::PAIE_PERSONNEL_EXCEPTIONNEL;
    static constexpr const char* close = perm::PAIE_PERSONNEL_CLOTURER;
    static constexpr const char* reopen = perm::PAIE_PERSONNEL_REOUVRIR;
    static constexpr const char* settlement_action = "REGLEMENT_PERSONNEL";
    static constexpr auto suspension = pay_ledger::Suspension::after_computed;
    static constexpr bool cancels_settlements = false;
    static constexpr bool cancels_advances = false;

    // The month overview lists every person by category then surname, each month opened.
    static constexpr const char* overview_order = "categorie, nom, prenom, id";
    static pay_ledger::PaidInMonth paid_in_month(db::Session& s, const QString& mois);
    static std::optional<Money> due(db::Session& s, const Period& p);
    static Summary summarize(db::Session& s, const Period& p, const Total& imputed, const Total& paid);
    // Base = the record's salary now. Refused, in order: "errors.staff_inactive" (archived),
    // "errors.payroll_suspended".
    static Draft draft(db::Session& s, const Period& p);
    // Freezes base, totals, net due and time. Audited "CALCUL_PAIE".
    static Computed freeze(db::Session& s, const Actor& actor, Period& p, Draft&& d);
};

}  // namespace darsova::services::staff_pay

namespace darsova::services::pay_ledger {
extern template class PayLedger<staff_pay::Book>;
}

namespace darsova::services::staff_pay {

// Staff pay months, lines, computation, settlements, advances and closing: the permissions are
// "paie_personnel.*", the audit records go to "PERSONNEL_SALARIE" and "PERIODES_PAIE_PERSONNEL".
inline constexpr pay_ledger::PayLedger<Book> ledger{};

}  // namespace darsova::services::staff_pay
