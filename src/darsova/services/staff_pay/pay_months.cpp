/*
 * Supplies the staff rules that the PayLedger template calls on Book: the net due, the
 * computation, the summary and the people listed. A computation has two steps: draft reads the
 * person and proposes figures without writing, then freeze stores them with their audit record, so
 * the ledger's guard can refuse between the two.
 */
#include "darsova/services/staff_pay/pay_months.h"

#include <map>

#include "darsova/database/stored_codes.h"
#include "darsova/services/pay_ledger/body.h"

namespace darsova::services::staff_pay {

using models::PeriodePaiePersonnel;
using models::PersonnelSalarie;
using security::audit;

std::optional<Money> Book::due(db::Session&, const PeriodePaiePersonnel& p) {
    return p.net_du;
}

StaffPayDraft Book::draft(db::Session& s, const PeriodePaiePersonnel& period) {
    const auto person = db::get<PersonnelSalarie>(s, period.personnel_id);
    if (person.statut == status::ARCHIVE) throw BusinessError(QStringLiteral("errors.staff_inactive"));
    if (person.statut == status::SUSPENDU) throw BusinessError(QStringLiteral("errors.payroll_suspended"));
    // The net starts empty because it is worked out below from the draft's own base and lines.
    StaffPayDraft d{ledger.line_totals(s, period.id), person.salaire_mensuel, Total()};
    // The salary is the record's at this moment: a later change reaches the month only through a
    // new computation.
    d.net = d.base + d.lines.primes + d.lines.indemnites - d.lines.retenues;
    return d;
}

PeriodePaiePersonnel Book::freeze(db::Session& s, const Actor& actor, PeriodePaiePersonnel& period,
                                  StaffPayDraft&& d) {
    // Each conversion comes before db::update, so a figure that is refused leaves the stored row
    // as it was, although the caller's period may already hold some new values.
    period.salaire_base = d.base;
    // Each figure is refused as too large, as any amount, when its column would not hold it.
    period.total_primes = Money::of(d.lines.primes);
    period.total_indemnites = Money::of(d.lines.indemnites);
    period.total_retenues = Money::of(d.lines.retenues);
    period.net_du = Money::of(d.net);
    period.calcule_le = clock::now();
    db::update(s, period);
    audit(s, actor, QStringLiteral("CALCUL_PAIE"), QLatin1String(period_table), period.id,
          Json{{"mois", period.mois}, {"net_du", d.net}});
    return period;
}

StaffPaySummary Book::summarize(db::Session&, const PeriodePaiePersonnel& p, const Total& imputed,
                                const Total& paid) {
    return pay_ledger::summary_of<StaffPaySummary>(p, imputed, paid);
}

pay_ledger::PaidInMonth Book::paid_in_month(db::Session&, const QString&) {
    return pay_ledger::PaidInMonth::everyone();
}

}  // namespace darsova::services::staff_pay

namespace darsova::services::pay_ledger {
// Pairs with the extern template in the header: other units link to this instantiation, which
// needs the template bodies from body.h.
template class PayLedger<staff_pay::Book>;
}
