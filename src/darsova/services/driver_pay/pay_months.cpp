/*
 * Keeps drivers' salary history and supplies the driver-specific steps of the shared pay ledger.
 * Salary rows are dated intervals, and a month takes the latest-starting row that touches it. To
 * compute a month, draft works out the figures without writing and freeze stores them in the
 * period, from which due and summarize later read. The explicit instantiation at the end generates
 * the ledger's code for these steps.
 */
#include "darsova/services/driver_pay/pay_months.h"

#include <map>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <utility>

#include "darsova/database/stored_codes.h"
#include "darsova/foundation/clock.h"
#include "darsova/foundation/errors.h"
#include "darsova/foundation/json.h"
#include "darsova/foundation/text.h"
#include "darsova/services/common.h"
#include "darsova/services/pay_ledger/body.h"
#include "darsova/services/pay_ledger/common.h"
#include "darsova/services/security/audit_journal.h"

namespace darsova::services::driver_pay {

using models::Chauffeur;
using models::ElementPaieChauffeur;
using models::HistoriqueSalaireChauffeur;
using models::PeriodePaieChauffeur;
using pay_ledger::positive;
using security::audit;

namespace {

const QString kDrivers = QStringLiteral("CHAUFFEURS");
const QString kPeriods = QStringLiteral("PERIODES_PAIE_CHAUFFEURS");
// A salary row covering at least one day of a month, bound to the month's last and first days: the
// month's pay takes its salary, and the month overview its drivers, by this one rule.
constexpr const char* kCoversMonth = "date_debut <= ? AND (date_fin IS NULL OR date_fin >= ?)";

}  // namespace

// ---- Salary history ---------------------------------------------------------------------------

HistoriqueSalaireChauffeur set_salary(db::Session& s, const Actor& actor, Id driver_id, const Money& base,
                                      const QDate& start, const QString& nature,
                                      const std::optional<QString>& notes) {
    actor.require(perm::PAIE_CHAUFFEURS_GERER);
    ledger.person_by_id(s, driver_id);
    const Money amount = positive(base);
    auto rows = db::select<HistoriqueSalaireChauffeur>(s, "WHERE chauffeur_id = ? ORDER BY date_debut, id",
                                                       driver_id);
    // A salary can only be added after the existing ones, never inserted between them. All
    // refusals come before the first update, so none leaves the history half changed.
    for (const auto& r : rows)
        if (r.date_debut >= start) throw BusinessError(QStringLiteral("errors.salary_not_after_previous"));
    // Month keys sort as text in calendar order.
    if (const auto closed = s.scalar<QString>(
            "SELECT mois FROM \"PERIODES_PAIE_CHAUFFEURS\" WHERE chauffeur_id = ? AND statut = 'CLOTUREE' "
            "AND mois >= ? LIMIT 1",
            driver_id, common::month_key(start)))
        throw BusinessError(QStringLiteral("errors.salary_change_closed_period"),
                            {{QStringLiteral("month"), *closed}});
    for (auto& r : rows) {
        // The earlier row ends the day before the new start, so two rows do not share a day. A row
        // that ended sooner is left alone.
        if (!r.date_fin || *r.date_fin >= start) {
            r.date_fin = start.addDays(-1);
            db::update(s, r);
        }
    }
    HistoriqueSalaireChauffeur row;
    row.chauffeur_id = driver_id;
    row.salaire_base = amount;
    row.nature = nature;
    row.date_debut = start;
    row.observations = notes;
    db::insert(s, row);
    audit(s, actor, QStringLiteral("SALAIRE"), kDrivers, driver_id,
          Json{{"salaire", amount}, {"debut", start}, {"nature", nature}});
    return row;
}

std::optional<HistoriqueSalaireChauffeur> salary_for_month(db::Session& s, Id driver_id,
                                                           const QString& mois) {
    const auto [first, last] = common::month_bounds(mois);
    // The last day is bound before the first, matching the placeholders of the shared condition.
    // If one row ends on 2025-03-14 and the next starts on 2025-03-15, both cover March; the
    // descending order picks the second, whose salary then counts for the whole month, with no
    // split by days.
    return db::select_one<HistoriqueSalaireChauffeur>(
        s, std::string("WHERE chauffeur_id = ? AND ") + kCoversMonth + " ORDER BY date_debut DESC LIMIT 1",
        driver_id, last, first);
}

HistoriqueSalaireChauffeur set_current_salary(db::Session& s, const Actor& actor, Id driver_id,
                                              const Money& base, const std::optional<QDate>& when) {
    // A missing or invalid date falls back to today.
    const QDate day = when && when->isValid() ? *when : clock::today();
    const auto last = db::select_one<HistoriqueSalaireChauffeur>(
        s, "WHERE chauffeur_id = ? ORDER BY date_debut DESC LIMIT 1", driver_id);
    // An unchanged amount returns the existing row, so saving the same salary twice adds neither a
    // row nor an audit record.
    if (last && last->salaire_base == positive(base)) return *last;
    QDate start(day.year(), day.month(), 1);
    // The change normally applies from the first of the month, but set_salary demands a start
    // after the last one. For 2025-03-20 with a last row from 2025-03-01, the start becomes
    // 2025-03-02; the old row then ends on 2025-03-01, and the new one still wins for March
    // because it starts later.
    if (last && last->date_debut >= start) start = last->date_debut.addDays(1);
    return set_salary(s, actor, driver_id, base, start);
}

// ---- Computation ------------------------------------------------------------------------------

std::optional<Money> Book::due(db::Session&, const PeriodePaieChauffeur& p) {
    // Answers from the net stored by freeze; nothing is recomputed from the pay lines here.
    return p.net_du;
}

DriverPayDraft Book::draft(db::Session& s, const PeriodePaieChauffeur& period) {
    const auto driver = db::get<Chauffeur>(s, period.chauffeur_id);
    // Suspension is tested before the salary, so a suspended driver who also lacks one gets the
    // suspension message.
    if (driver.statut == status::SUSPENDU) throw BusinessError(QStringLiteral("errors.payroll_suspended"));
    const auto salary = salary_for_month(s, period.chauffeur_id, period.mois);
    if (!salary)
        throw BusinessError(QStringLiteral("errors.no_salary_for_month"),
                            {{QStringLiteral("month"), period.mois}});

    // The initial net is only a placeholder, replaced just below. With a base of 4000.00, primes
    // of 300.00, indemnites of 200.00 and retenues of 150.00, it becomes 4350.00.
    DriverPayDraft d{*salary, ledger.line_totals(s, period.id), salary->salaire_base, Total()};
    // No contribution rate is applied: both totals stay at zero.
    d.net = d.base + d.lines.primes + d.lines.indemnites - d.lines.retenues;
    return d;
}

PeriodePaieChauffeur Book::freeze(db::Session& s, const Actor& actor, PeriodePaieChauffeur& period,
                                  DriverPayDraft&& d) {
    // The month's detail rows of an earlier computation go.
    s.exec("DELETE FROM \"COTISATIONS_CHAUFFEURS\" WHERE periode_id = ?", period.id);
    period.salaire_base = d.base;
    // Each figure is refused as too large, as any amount, when its column would not hold it.
    period.total_primes = Money::of(d.lines.primes);
    period.total_indemnites = Money::of(d.lines.indemnites);
    period.total_retenues = Money::of(d.lines.retenues);
    // The zeros are written explicitly so that amounts left by an earlier computation do not
    // survive in the period.
    period.cotisations_salariales = Money();
    period.cotisations_patronales = Money();
    period.net_du = Money::of(d.net);
    period.calcule_le = clock::now();
    // The snapshot keeps the salary row's identifier, amount and nature, so the month still shows
    // what it was computed from after the salary history moves on.
    period.snapshot_json = models::SnapshotPaieChauffeur{d.salary.id, d.base, d.salary.nature}.to_json();
    db::update(s, period);
    audit(s, actor, QStringLiteral("CALCUL_PAIE"), kPeriods, period.id,
          Json{{"mois", period.mois}, {"net_du", d.net}});
    return period;
}

// ---- Summary, closing and month overview ------------------------------------------------------

Total DriverPaySummary::cout_employeur() const {
    // Retenues are left out because they lower what the driver receives, not what the employer
    // bears: 4000.00 of base, 300.00 of primes and 200.00 of indemnites cost 4500.00 whatever is
    // withheld. A month without a base counts it as 0.00.
    return Total(base.value_or(Money())) + primes + indemnites + cot_patronales;
}

DriverPaySummary Book::summarize(db::Session&, const PeriodePaieChauffeur& p, const Total& avances,
                                 const Total& paye) {
    // The shared summary is built first, then the two contribution totals specific to this ledger
    // are added to it.
    auto out = pay_ledger::summary_of<DriverPaySummary>(p, avances, paye);
    out.cot_salariales = p.cotisations_salariales;
    out.cot_patronales = p.cotisations_patronales;
    return out;
}

pay_ledger::PaidInMonth Book::paid_in_month(db::Session& s, const QString& mois) {
    const auto [first, last] = common::month_bounds(mois);
    // A driver whose salary changed during the month has two covering rows; the set keeps the
    // identifier once.
    std::unordered_set<Id> ids;
    s.each(
        std::string("SELECT chauffeur_id FROM \"HISTORIQUE_SALAIRES_CHAUFFEURS\" WHERE ") + kCoversMonth,
        [&](const db::Statement& st) { ids.insert(st.column_int64(0)); }, last, first);
    return pay_ledger::PaidInMonth(std::move(ids));
}

}  // namespace darsova::services::driver_pay

namespace darsova::services::pay_ledger {
// C++ requires an explicit instantiation to stand in a namespace enclosing the template, hence the
// separate block. It comes after the Book members are defined and relies on the template bodies
// included at the top.
template class PayLedger<driver_pay::Book>;
}
