#pragma once
// Driver pay: a fixed monthly base salary only (no percentage, no hourly rate).
//
// Each driver has a dated base salary and one pay period per month, opened on first use, which
// holds the month's bonuses, allowances and deductions. A computation freezes the month: net due
// = base + bonuses + allowances - deductions - salary-side contributions (none are applied), with
// a snapshot of what it used. Advances charged to the month and valid settlements are subtracted
// from the net due to give what remains to pay (driver_advances.h, driver_settlements.h). A closed
// month changes again only after a justified reopening.
//
// Conventions of every operation here and in the two units beside it: the writer demands its
// permission first; a missing row is refused as NotFound with the upper-case table name; every
// change of a month except its reopening passes require_open, so a closed month refuses it; each change
// writes one audit record ("CHAUFFEURS" for what concerns the driver, "PERIODES_PAIE_CHAUFFEURS"
// for what concerns a month); nothing commits: the caller's write transaction, which holds the
// write lock from its start, owns every limit tested here.
#include <QDate>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/database/models.h"
#include "darsova/database/stored_codes.h"
#include "darsova/foundation/decimal.h"
#include "darsova/services/money.h"
#include "darsova/services/security.h"

namespace darsova::services::driver_payroll_service {

using Id = std::int64_t;

// The kinds of pay element, in the order offered: bonus, allowance (both added), deduction.
inline constexpr std::array<const char*, 3> ELEMENT_TYPES = {pay_element::PRIME, pay_element::INDEMNITE,
                                                             pay_element::RETENUE};

struct DriverPaySummary;

// The tables and permissions of driver pay, as the shared pay machinery reads them
// (pay_ledger.h).
struct Ledger {
    using Person = models::Chauffeur;
    using Period = models::PeriodePaieChauffeur;
    using Element = models::ElementPaieChauffeur;
    using Advance = models::AvanceChauffeur;
    using Imputation = models::ImputationAvanceChauffeur;
    using Settlement = models::ReglementChauffeur;
    using Closure = models::CloturePaieChauffeur;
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
    static constexpr bool suspended_before_computed = true;
    static DriverPaySummary summarize(const Period& p, const Decimal& imputed, const Decimal& paid);
};

// "errors.period_closed" with `month` when the period is "CLOTUREE".
void require_open(const models::PeriodePaieChauffeur& p);
// The period with this identifier, else NotFound on "PERIODES_PAIE_CHAUFFEURS".
models::PeriodePaieChauffeur period_by_id(db::Session& s, Id period_id);
// The payment mode of an advance or a settlement: NotFound on "MODES_PAIEMENT" when missing, and
// "errors.payment_mode_inactive" when withdrawn, as the cash desk refuses it.
models::ModePaiement active_mode(db::Session& s, Id mode_id);
// The sum of `montant` over the rows of `table` (a program constant) whose `key` column equals id
// and that `extra` (SQL text, may be empty) also selects; summed in whole cents so that no binary
// fraction of the stored amounts reaches the total.
Decimal sum_montant(db::Session& s, const char* table, const char* key, Id id, const char* extra = "");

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

// ---- Pay periods and elements -----------------------------------------------------------------

// The driver's period of the month, created "OUVERTE" when missing ("paie_chauffeurs.voir"; no
// audit record). Since it may write, it demands a write session (std::logic_error otherwise), so
// that a screen reading in a read session fails at once rather than on the first new month.
models::PeriodePaieChauffeur get_period(db::Session& s, const Actor& actor, Id driver_id,
                                        const QString& mois);

// Adds one bonus, allowance or deduction line and empties the month's net due.
models::ElementPaieChauffeur add_element(db::Session& s, const Actor& actor, Id period_id,
                                         const QString& kind, const std::optional<QString>& label,
                                         const Money& amount);

// Deletes one line and empties the month's net due.
void remove_element(db::Session& s, const Actor& actor, Id element_id);

// Replaces all the lines of each kind by one line of its total (none for a total of 0) and
// empties the month's net due. The audit record lists the lines it removed, so that the journal
// still tells which bonuses and deductions made up the month before.
void set_adjustments(db::Session& s, const Actor& actor, Id period_id, const Money& primes = Money(),
                     const Money& indemnites = Money(), const Money& retenues = Money());

// ---- Computation ------------------------------------------------------------------------------

// Computes and freezes the month ("paie_chauffeurs.gerer"): totals, net due, time and snapshot.
// Refused for a closed month, a suspended driver, a month without salary, a negative net, and a
// net below what is already settled (imputations plus valid settlements). Audited "CALCUL_PAIE".
models::PeriodePaieChauffeur compute_period(db::Session& s, const Actor& actor, Id period_id);

// ---- Summary, closing and month overview ------------------------------------------------------

// One pay month as shown and as the limits of imputations and settlements read it.
struct DriverPaySummary {
    Id period_id = 0;
    QString mois;
    std::optional<Decimal> base;  // none before the first computation
    Decimal primes;
    Decimal indemnites;
    Decimal retenues;
    Decimal cot_salariales;
    Decimal cot_patronales;
    std::optional<Decimal> net_du;  // none while not computed
    Decimal avances;                // every imputation charged to the month
    Decimal paye;                   // the month's "VALIDE" settlements
    QString statut;                 // the payment status, never stored

    // net_du (0 when none) - avances - paye; negative after an exceptional settlement.
    Decimal reste() const;
    // What the month costs the centre: deductions are the driver's, employer contributions are not.
    Decimal cout_employeur() const;
};

// Reads only, no permission. An identifier of no period raises NotFound.
DriverPaySummary summary(db::Session& s, Id period_id);

// Closes a computed month ("paie_chauffeurs.cloturer"), with a closure row and "CLOTURE_PAIE".
void close_period(db::Session& s, const Actor& actor, Id period_id,
                  const std::optional<QString>& justification = std::nullopt);

// Reopens a closed month with a justification ("paie_chauffeurs.reouvrir"); it stays computed.
void reopen_period(db::Session& s, const Actor& actor, Id period_id,
                   const std::optional<QString>& justification);

// Every driver not archived, by surname, who has a period in the month or a salary for it (the
// missing period is opened then): write session only, like get_period.
std::vector<std::pair<models::Chauffeur, DriverPaySummary>> month_overview(db::Session& s, const Actor& actor,
                                                                           const QString& mois);

}  // namespace darsova::services::driver_payroll_service
