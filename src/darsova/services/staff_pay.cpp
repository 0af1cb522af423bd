/*
 * Runs a staff pay month from opening to closing, mostly by instantiating the shared ledger
 * templates with Ledger; the computation and the month overview are written out here. get_period
 * opens the month, lines are added to it, and compute_period turns them and the person's salary
 * into a net due. Changing the lines empties that net due, so compute_period has to run again
 * before the month can be paid or closed.
 */
#include "darsova/services/staff_pay.h"

#include <map>

#include "darsova/database/stored_codes.h"
#include "darsova/services/pay_ledger.h"

namespace darsova::services::staff_pay_service {

using audit_service::audit;
using common::money;
using models::PeriodePaiePersonnel;
using models::PersonnelSalarie;

void not_found(const QString& entity, Id id_) {
    throw NotFound(entity, id_);
}

void _open(const PeriodePaiePersonnel& p) {
    pay_ledger::require_open(p);
}

Decimal _settled(db::Session& s, Id period_id) {
    return pay_ledger::settled<Ledger>(s, period_id);
}

PeriodePaiePersonnel period_by_id(db::Session& s, Id period_id) {
    return pay_ledger::period_by_id<Ledger>(s, period_id);
}

PeriodePaiePersonnel get_period(db::Session& s, const Actor& actor, Id staff_id, const QString& mois) {
    return pay_ledger::get_period<Ledger>(s, actor, staff_id, mois);
}

models::ElementPaiePersonnel add_element(db::Session& s, const Actor& actor, Id period_id,
                                         const QString& kind, const std::optional<QString>& label,
                                         const Money& amount) {
    return pay_ledger::add_element<Ledger>(s, actor, period_id, kind, label, amount);
}

void set_adjustments(db::Session& s, const Actor& actor, Id period_id, const Money& primes,
                     const Money& indemnites, const Money& retenues) {
    pay_ledger::set_adjustments<Ledger>(s, actor, period_id, primes, indemnites, retenues);
}

PeriodePaiePersonnel compute_period(db::Session& s, const Actor& actor, Id period_id) {
    actor.require(QLatin1String(Ledger::manage));
    auto period = period_by_id(s, period_id);
    // Tested before the person is read, so a closed month is reported as closed even when its
    // person is archived or suspended.
    _open(period);
    const auto person = db::get<PersonnelSalarie>(s, period.personnel_id);
    if (person.statut == status::ARCHIVE) throw BusinessError(QStringLiteral("errors.staff_inactive"));
    if (person.statut == status::SUSPENDU) throw BusinessError(QStringLiteral("errors.payroll_suspended"));
    const auto totals = pay_ledger::line_totals<Ledger>(s, period.id);
    // The salary is the record's at this moment: a later change reaches the month only through a
    // new computation.
    const Decimal base = money(person.salaire_mensuel);
    // For example 3000.00 + 200.00 + 100.00 - 150.00 gives 3150.00.
    const Decimal net = base + totals.primes + totals.indemnites - totals.retenues;
    // Runs before the period receives any new figure, so a refusal leaves the earlier computation
    // in place. A net of 3150.00 is refused when 3200.00 is already settled on the month.
    pay_ledger::check_net<Ledger>(s, period.id, net);
    period.salaire_base = base;
    period.total_primes = totals.primes;
    period.total_indemnites = totals.indemnites;
    period.total_retenues = totals.retenues;
    period.net_du = net;
    period.calcule_le = clock::now();
    db::update(s, period);
    audit(s, actor, QStringLiteral("CALCUL_PAIE"), QLatin1String(Ledger::period_table), period.id,
          Json{{"mois", period.mois}, {"net_du", net}});
    return period;
}

// A month without a net due counts as zero, so one holding 200.00 of advances whose lines were
// just changed shows -200.00 until it is computed again.
Decimal StaffPaySummary::reste() const {
    return net_du.value_or(payroll_common::ZERO) - avances - paye;
}

// Defined here because StaffPaySummary is only forward-declared at the point where Ledger is.
StaffPaySummary Ledger::summarize(const PeriodePaiePersonnel& p, const Decimal& imputed,
                                  const Decimal& paid) {
    return pay_ledger::summary_of<StaffPaySummary>(p, imputed, paid);
}

StaffPaySummary summary(db::Session& s, Id period_id) {
    return pay_ledger::summary<Ledger>(s, period_id);
}

void close_period(db::Session& s, const Actor& actor, Id period_id,
                  const std::optional<QString>& justification) {
    pay_ledger::close_period<Ledger>(s, actor, period_id, justification);
}

void reopen_period(db::Session& s, const Actor& actor, Id period_id,
                   const std::optional<QString>& justification) {
    pay_ledger::reopen_period<Ledger>(s, actor, period_id, justification);
}

std::vector<std::pair<PersonnelSalarie, StaffPaySummary>> month_overview(db::Session& s, const Actor& actor,
                                                                         const QString& mois) {
    // Tested even when no period turns out to be missing, so a read session fails at once and not
    // only in the months that need an insert.
    pay_ledger::require_write_session(s, "month_overview");
    actor.require(QLatin1String(Ledger::view));
    common::require_month_key(mois);
    // The month's periods and sums are read once for the whole table; only a missing period costs
    // a statement of its own.
    std::map<Id, PeriodePaiePersonnel> periods;
    // Keyed by person, so the loop below finds a missing month without a query.
    for (auto& p : db::select<PeriodePaiePersonnel>(s, "WHERE mois = ?", mois))
        periods.emplace(p.personnel_id, std::move(p));
    auto people =
        db::select<PersonnelSalarie>(s, "WHERE statut <> 'ARCHIVE' ORDER BY categorie, nom, prenom, id");
    // After this loop each listed person has an entry in periods. Archived people are not in the
    // list, so no month is opened for them here.
    for (const auto& person : people)
        if (!periods.count(person.id)) periods.emplace(person.id, get_period(s, actor, person.id, mois));
    // The list is moved out, so people must not be read after this call.
    return pay_ledger::overview_rows<Ledger, StaffPaySummary>(s, mois, std::move(people), periods);
}

}  // namespace darsova::services::staff_pay_service
