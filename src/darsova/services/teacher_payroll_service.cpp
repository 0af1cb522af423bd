/*
 * Opens a teacher's pay month, stores its adjustments and withdraws a calculation whose inputs
 * have changed. Two values move together here: the month's statut and the courant flag on its
 * calculations. New adjustments and stale months both go through invalidate_computation, which
 * clears the flag and reopens a computed month. After that, current_calc finds nothing for the
 * month until a calculation is flagged again.
 */
#include "darsova/services/teacher_payroll_service.h"

#include <stdexcept>

#include "darsova/database/base.h"
#include "darsova/database/models/pedagogy.h"
#include "darsova/database/stored_codes.h"
#include "darsova/foundation/errors.h"
#include "darsova/foundation/json.h"
#include "darsova/services/audit_service.h"
#include "darsova/services/common.h"

namespace darsova::services::teacher_payroll_service {

using models::CalculRemunerationEnseignant;
using models::PeriodeRemunerationEnseignant;

namespace {
const QString kPeriods = QStringLiteral("PERIODES_REMUNERATION_ENSEIGNANTS");
}  // namespace

PeriodeRemunerationEnseignant get_period(db::Session& s, const Actor& actor, Id teacher_id,
                                         const QString& mois) {
    actor.require(perm::PAIE_ENSEIGNANTS_VOIR);
    if (!s.is_write())
        throw std::logic_error("get_period opens the month on first view: it needs a write session");
    common::require_month_key(mois);
    // The teacher is checked before the lookup, so an unknown identifier never gets a month stored
    // for it.
    if (!db::find<models::Enseignant>(s, teacher_id))
        throw NotFound(QStringLiteral("ENSEIGNANTS"), teacher_id);
    // The month is looked up by teacher and key together, so a second call returns the stored row
    // instead of inserting another.
    if (auto p = db::select_one<PeriodeRemunerationEnseignant>(s, "WHERE enseignant_id = ? AND mois = ?",
                                                               teacher_id, mois))
        return *p;
    PeriodeRemunerationEnseignant p;
    p.enseignant_id = teacher_id;
    p.mois = mois;
    db::insert(s, p);
    return p;
}

void require_open(const PeriodeRemunerationEnseignant& p) {
    if (p.statut == status::CLOTUREE)
        throw BusinessError(QStringLiteral("errors.period_closed"), {{QStringLiteral("month"), p.mois}});
}

void set_adjustments(db::Session& s, const Actor& actor, Id period_id, const Money& primes,
                     const Money& indemnites, const Money& retenues) {
    actor.require(perm::PAIE_ENSEIGNANTS_GERER);
    auto found = db::find<PeriodeRemunerationEnseignant>(s, period_id);
    if (!found) throw NotFound(kPeriods, period_id);
    auto& p = *found;
    require_open(p);
    // All three amounts are converted and checked before the audit and the assignments, so one
    // negative amount refuses the whole change.
    const Decimal new_primes = primes.decimal();
    const Decimal new_indemnites = indemnites.decimal();
    const Decimal new_retenues = retenues.decimal();
    if (new_primes.is_negative() || new_indemnites.is_negative() || new_retenues.is_negative())
        throw BusinessError(QStringLiteral("errors.amount_must_be_positive"));
    Json details = Json::object();
    // This is read while p still holds the stored amounts; after the assignments below, avant
    // would show the new ones.
    details["avant"] = Json::array({p.primes.to_string(), p.indemnites.to_string(), p.retenues.to_string()});
    details["apres"] =
        Json::array({new_primes.quantize(2).to_string(), new_indemnites.quantize(2).to_string(),
                     new_retenues.quantize(2).to_string()});
    audit_service::audit(s, actor, QStringLiteral("AJUSTEMENTS"), kPeriods, p.id, details);
    p.primes = new_primes;
    p.indemnites = new_indemnites;
    p.retenues = new_retenues;
    invalidate_computation(s, p);  // writes the month with its new totals
}

// There is no check for a closed month here: its statut would stay, but its calculation would
// still be withdrawn. The callers in this unit guard against that: set_adjustments calls
// require_open first, and invalidate_stale selects computed months only. The final update also
// stores amounts the caller has set on p.
void invalidate_computation(db::Session& s, PeriodeRemunerationEnseignant& p) {
    s.exec(
        "UPDATE CALCULS_REMUNERATION_ENSEIGNANTS SET courant = 0, updated_at = ? "
        "WHERE periode_id = ? AND courant = 1",
        clock::now(), p.id);
    if (p.statut == status::CALCULEE) p.statut = status::OUVERTE;
    db::update(s, p);
}

std::vector<QString> invalidate_stale(db::Session& s, Id teacher_id, const QString& from_month,
                                      const std::optional<QString>& to_month, const QString& mode) {
    // Both bounds are inclusive and compared as text: from 2025-01 to 2025-03, a computed 2025-03
    // is sent back and 2025-04 stays. The mode is bound twice, once to test for no filter and once
    // to compare.
    std::string tail =
        "WHERE enseignant_id = ? AND statut = 'CALCULEE' AND mois >= ? AND mois <= ? "
        "AND EXISTS (SELECT 1 FROM CALCULS_REMUNERATION_ENSEIGNANTS c WHERE c.periode_id = "
        "PERIODES_REMUNERATION_ENSEIGNANTS.id AND c.courant = 1 AND (? = '' OR c.mode = ?)) ORDER BY mois";
    // "9999-99" sorts after every month key.
    auto stale = db::select<PeriodeRemunerationEnseignant>(
        s, tail, teacher_id, from_month, to_month.value_or(QStringLiteral("9999-99")), mode, mode);
    std::vector<QString> months;
    for (auto& p : stale) {
        invalidate_computation(s, p);
        months.push_back(p.mois);
    }
    return months;
}

std::optional<CalculRemunerationEnseignant> current_calc(db::Session& s, Id period_id) {
    return db::select_one<CalculRemunerationEnseignant>(s, "WHERE periode_id = ? AND courant = 1", period_id);
}

}  // namespace darsova::services::teacher_payroll_service
