#pragma once
// Salaried-staff pay: a fixed monthly salary, read from the staff record when the month is
// computed (no dated salary history, no contributions, no snapshot).
//
// Each person has one pay period per month, opened on first use, holding the month's bonuses,
// allowances and deductions. A computation freezes the month: net due = base + bonuses +
// allowances - deductions. Advances charged to the month and valid settlements are subtracted
// from the net due to give what remains to pay (staff_advances.h, staff_settlements.h). A closed
// month changes again only after a justified reopening.
//
// The machinery is the drivers' (pay_ledger.h); the conventions are the same: the permission
// first, NotFound with the upper-case table name, `_open` before every change of a month except
// its reopening, one audit record per change ("PERSONNEL_SALARIE" for what concerns the person,
// "PERIODES_PAIE_PERSONNEL" for a month), and no commit.
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/database/models/staff.h"
#include "darsova/database/stored_codes.h"
#include "darsova/foundation/decimal.h"
#include "darsova/services/money.h"
#include "darsova/services/security.h"

namespace darsova::services::staff_pay_service {

using Id = std::int64_t;

// The kinds of pay line, in the order offered: bonus, allowance (both added), deduction.
inline constexpr std::array<const char*, 3> ELEMENT_TYPES = {pay_element::PRIME, pay_element::INDEMNITE,
                                                             pay_element::RETENUE};

struct StaffPaySummary;

// The tables and permissions of staff pay, as the shared pay machinery reads them (pay_ledger.h).
// A settlement reports a month not computed before a suspended person.
struct Ledger {
    using Person = models::PersonnelSalarie;
    using Period = models::PeriodePaiePersonnel;
    using Element = models::ElementPaiePersonnel;
    using Advance = models::AvancePersonnel;
    using Imputation = models::ImputationAvancePersonnel;
    using Settlement = models::ReglementPersonnel;
    using Closure = models::CloturePaiePersonnel;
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
    static constexpr bool suspended_before_computed = false;
    static StaffPaySummary summarize(const Period& p, const Decimal& imputed, const Decimal& paid);
};

// Always raises NotFound(entity, id).
[[noreturn]] void not_found(const QString& entity, Id id);
// "errors.period_closed" with `month` when the period is "CLOTUREE".
void _open(const models::PeriodePaiePersonnel& p);
// What is already covered: every imputation charged to the period plus its "VALIDE" settlements.
Decimal _settled(db::Session& s, Id period_id);
// The period with this identifier, else NotFound on "PERIODES_PAIE_PERSONNEL".
models::PeriodePaiePersonnel period_by_id(db::Session& s, Id period_id);

// The person's period of the month, created "OUVERTE" when missing ("paie_personnel.voir"; no
// audit record; NotFound on "PERSONNEL_SALARIE"). Since it may write, it demands a write session
// (std::logic_error otherwise). An invalid month key is refused before anything is written.
models::PeriodePaiePersonnel get_period(db::Session& s, const Actor& actor, Id staff_id, const QString& mois);

// "paie_personnel.gerer": adds one line (kind of ELEMENT_TYPES, label required, amount above
// zero) and empties the month's net due. Audited "ELEMENT_PAIE".
models::ElementPaiePersonnel add_element(db::Session& s, const Actor& actor, Id period_id,
                                         const QString& kind, const std::optional<QString>& label,
                                         const Money& amount);

// "paie_personnel.gerer": replaces all the lines of each kind by one line of its total (none for
// a total of 0; every total checked before any line goes) and empties the net due. The audit
// record "AJUSTEMENTS" lists the lines it removed.
void set_adjustments(db::Session& s, const Actor& actor, Id period_id, const Money& primes = Money(),
                     const Money& indemnites = Money(), const Money& retenues = Money());

// "paie_personnel.gerer": freezes base (the record's salary now), totals, net due and time.
// Refused, in order: closed month, "errors.staff_inactive" (archived), "errors.payroll_suspended",
// "errors.negative_net", "errors.recompute_below_settled" (`settled`). Audited "CALCUL_PAIE".
models::PeriodePaiePersonnel compute_period(db::Session& s, const Actor& actor, Id period_id);

// One pay month as shown and as the limits of imputations and settlements read it.
struct StaffPaySummary {
    Id period_id = 0;
    QString mois;
    std::optional<Decimal> base;  // none before the first computation
    Decimal primes;
    Decimal indemnites;
    Decimal retenues;
    std::optional<Decimal> net_du;  // none while not computed
    Decimal avances;                // every imputation charged to the month
    Decimal paye;                   // the month's "VALIDE" settlements
    QString statut;                 // the payment status, never stored

    // net_du (0 when none) - avances - paye; negative after an exceptional settlement.
    Decimal reste() const;
};

// Reads only, no permission. NotFound for an identifier of no period.
StaffPaySummary summary(db::Session& s, Id period_id);

// "paie_personnel.cloturer": closes a computed, open month, with a closure row; "CLOTURE_PAIE".
void close_period(db::Session& s, const Actor& actor, Id period_id,
                  const std::optional<QString>& justification = std::nullopt);

// "paie_personnel.reouvrir": reopens a closed month with a reason ("errors.reason_required",
// tested before the month is read; "errors.period_not_closed"); it stays computed.
void reopen_period(db::Session& s, const Actor& actor, Id period_id,
                   const std::optional<QString>& justification);

// "paie_personnel.voir": every person not archived, by category then surname, with the month's
// summary; the missing periods are opened (write session only, like get_period). The sums are
// read for the whole month at once.
std::vector<std::pair<models::PersonnelSalarie, StaffPaySummary>> month_overview(db::Session& s,
                                                                                 const Actor& actor,
                                                                                 const QString& mois);

}  // namespace darsova::services::staff_pay_service
