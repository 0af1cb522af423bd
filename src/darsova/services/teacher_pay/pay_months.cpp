/*
 * Keeps teacher pay months consistent with their inputs and supplies the pay ledger with its
 * teacher-specific reads. Changes to adjustments, conventions, salaries or hours end in
 * invalidate_computation, which retires the current calculation and reopens a computed month. The
 * Book functions read the current calculation, singly or for a whole month at once, and combine it
 * with advances and settlements into a summary. The flag courant = 1 marks the calculation that
 * counts, and the readers here depend on there being at most one per month.
 */
#include "darsova/services/teacher_pay/pay_months.h"

#include <map>
#include <string>
#include <unordered_set>
#include <utility>

#include "darsova/database/base.h"
#include "darsova/database/models/pedagogy.h"
#include "darsova/database/stored_codes.h"
#include "darsova/foundation/errors.h"
#include "darsova/foundation/json.h"
#include "darsova/services/common.h"
#include "darsova/services/pay_ledger/body.h"
#include "darsova/services/pay_ledger/common.h"
#include "darsova/services/security/audit_journal.h"
#include "darsova/services/teacher_pay/conventions.h"

namespace darsova::services::teacher_pay {

using models::CalculRemunerationEnseignant;
using models::PeriodeRemunerationEnseignant;

namespace {
const QString kPeriods = QStringLiteral("PERIODES_REMUNERATION_ENSEIGNANTS");
}  // namespace

void set_adjustments(db::Session& s, const Actor& actor, Id period_id, const Money& primes,
                     const Money& indemnites, const Money& retenues) {
    actor.require(perm::PAIE_ENSEIGNANTS_GERER);
    auto p = ledger.period_by_id(s, period_id);
    ledger.require_open(p);
    // Zero is accepted for each amount; only negative ones are refused. Deductions are therefore
    // given as positive amounts too.
    if (primes.sign() < 0 || indemnites.sign() < 0 || retenues.sign() < 0)
        throw BusinessError(QStringLiteral("errors.amount_must_be_positive"));
    Json details = Json::object();
    // Must be built before the assignments below, which overwrite the old values in the month.
    details["avant"] = Json::array({p.primes.to_string(), p.indemnites.to_string(), p.retenues.to_string()});
    details["apres"] = Json::array({primes.to_string(), indemnites.to_string(), retenues.to_string()});
    security::audit(s, actor, QStringLiteral("AJUSTEMENTS"), kPeriods, p.id, details);
    p.primes = primes;
    p.indemnites = indemnites;
    p.retenues = retenues;
    invalidate_computation(s, p);  // writes the month with its new totals
}

void invalidate_computation(db::Session& s, PeriodeRemunerationEnseignant& p) {
    // The calculation stays in the table and only loses its current flag, so earlier results
    // remain on record.
    s.exec(
        "UPDATE CALCULS_REMUNERATION_ENSEIGNANTS SET courant = 0, updated_at = ? "
        "WHERE periode_id = ? AND courant = 1",
        clock::now(), p.id);
    // Only a computed month changes status; one already open stays so. The status of a closed
    // month would stay as well while its calculation was retired, which is why invalidate_stale
    // filters on 'CALCULEE' before calling.
    if (p.statut == status::CALCULEE) p.statut = status::OUVERTE;
    // Runs even when the status did not change, because set_adjustments relies on it to save the
    // amounts it has just put in the month.
    db::update(s, p);
}

std::vector<QString> invalidate_stale(db::Session& s, Id teacher_id, const QString& from_month,
                                      const std::optional<QString>& to_month, const QString& mode) {
    // Closed months fall out through the status test, and the mode compared is that of the stored
    // calculation, not of the convention now in force. For a change to hours in March, a March
    // computed in the monthly mode is left alone. The mode fills two placeholders, one to detect
    // "no filter" and one to compare.
    std::string tail =
        "WHERE enseignant_id = ? AND statut = 'CALCULEE' AND mois >= ? AND mois <= ? "
        "AND EXISTS (SELECT 1 FROM CALCULS_REMUNERATION_ENSEIGNANTS c WHERE c.periode_id = "
        "PERIODES_REMUNERATION_ENSEIGNANTS.id AND c.courant = 1 AND (? = '' OR c.mode = ?)) ORDER BY mois";
    // "9999-99" sorts after every month key.
    auto stale = db::select<PeriodeRemunerationEnseignant>(
        s, tail, teacher_id, from_month, to_month.value_or(QStringLiteral("9999-99")), mode, mode);
    std::vector<QString> months;
    // The months were all read beforehand, so changing their status in this loop cannot disturb
    // the selection.
    for (auto& p : stale) {
        invalidate_computation(s, p);
        months.push_back(p.mois);
    }
    return months;
}

std::optional<CalculRemunerationEnseignant> current_calc(db::Session& s, Id period_id) {
    return db::select_one<CalculRemunerationEnseignant>(s, "WHERE periode_id = ? AND courant = 1", period_id);
}

Total TeacherPaySummary::reste() const {
    return pay_ledger::remaining(calcule, avances, paye);
}

std::optional<Money> Book::due(db::Session& s, const PeriodeRemunerationEnseignant& p) {
    // No calculation gives no amount, which is kept distinct from a calculation that came to zero.
    if (const auto calc = current_calc(s, p.id)) return calc->montant_calcule;
    return std::nullopt;
}

namespace {

// The summary of a month whose current calculation has this mode and amount (none without one).
TeacherPaySummary teacher_summary(const PeriodeRemunerationEnseignant& p, std::optional<QString> mode,
                                  std::optional<Money> calcule, const Total& avances, const Total& paye) {
    // The status is derived on each call from the amounts and from whether the month is closed; it
    // is not the month's stored status.
    const QString statut = pay_ledger::payment_status(calcule, avances, paye, p.statut == status::CLOTUREE);
    return TeacherPaySummary{p.id, p.mois, std::move(mode), std::move(calcule), avances, paye, statut};
}

}  // namespace

TeacherPaySummary Book::summarize(db::Session& s, const PeriodeRemunerationEnseignant& p,
                                  const Total& avances, const Total& paye) {
    // Only the two columns the summary shows, from the index of current computations that holds
    // them, not each computation whole (its snapshot included) from the table.
    auto st = s.prepare(
        std::string("SELECT mode, montant_calcule FROM \"CALCULS_REMUNERATION_ENSEIGNANTS\" INDEXED BY "
                    "ix_calculs_enseignants_courants WHERE periode_id = ? AND courant = 1"));
    st.bind(1, db::to_sql(p.id));
    // A month without a current calculation still gets a summary with its advances and
    // settlements, since these can exist before anything is computed.
    if (!st.step()) return teacher_summary(p, std::nullopt, std::nullopt, avances, paye);
    return teacher_summary(p, st.column_text(0), Money::of(db::money_at(st, 1)), avances, paye);
}

Book::MonthComputations Book::month_computations(db::Session& s, const QString& mois) {
    MonthComputations out;
    // SQLite refuses a statement whose INDEXED BY names an index that is absent or cannot serve
    // the query. Renaming that index or changing its condition therefore means revisiting this
    // query and the one in summarize.
    s.each(
        "SELECT c.periode_id, c.mode, c.montant_calcule FROM \"PERIODES_REMUNERATION_ENSEIGNANTS\" p "
        "JOIN \"CALCULS_REMUNERATION_ENSEIGNANTS\" c INDEXED BY ix_calculs_enseignants_courants "
        "ON c.periode_id = p.id AND c.courant = 1 WHERE p.mois = ?",
        [&](const db::Statement& st) {
            // Months without a current calculation produce no row in the join and so no entry
            // here; the summarize overload that takes this map reads a missing entry as "not
            // computed".
            out.try_emplace(st.column_int64(0), st.column_text(1), Money::of(db::money_at(st, 2)));
        },
        mois);
    return out;
}

TeacherPaySummary Book::summarize(const PeriodeRemunerationEnseignant& p,
                                  const MonthComputations& computations, const Total& avances,
                                  const Total& paye) {
    const auto it = computations.find(p.id);
    if (it == computations.end()) return teacher_summary(p, std::nullopt, std::nullopt, avances, paye);
    return teacher_summary(p, it->second.first, it->second.second, avances, paye);
}

pay_ledger::PaidInMonth Book::paid_in_month(db::Session& s, const QString& mois) {
    // The rule of convention_for_month, for every teacher at once. Not pay_modes_in_force: it reads
    // and orders every convention's mode to keep the latest, where the table only asks who, and
    // that took a fifth of the table's time on the five-times centre.
    const auto [first, last] = common::month_bounds(mois);
    // Two conventions of one teacher can touch the same month, such as one ending on 9 March and
    // the next starting on the 10th; the set keeps that teacher once.
    std::unordered_set<Id> ids;
    s.each(
        "SELECT enseignant_id FROM \"CONVENTIONS_REMUNERATION_ENSEIGNANTS\" "
        "WHERE date_debut <= ? AND (date_fin IS NULL OR date_fin >= ?)",
        [&](const db::Statement& st) { ids.insert(st.column_int64(0)); }, last, first);
    return pay_ledger::PaidInMonth(std::move(ids));
}

}  // namespace darsova::services::teacher_pay

namespace darsova::services::pay_ledger {
// The header declares this instantiation extern, so other units including it do not generate the
// ledger's member code themselves and link against what is produced here. Removing this line would
// leave them with unresolved symbols.
template class PayLedger<teacher_pay::Book>;
}
