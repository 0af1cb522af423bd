/*
 * Moves a teacher's pay month through its money operations: advances are recorded and imputed,
 * payments made or cancelled, and the month closed or reopened. No running balance is stored:
 * settled_total and summary add up the valid rows again at each call, and the limits on new money
 * are checked against those sums. Each change checks the permission first, then the state of the
 * rows, then writes, and ends with an audit entry. A calculation must exist before a payment or a
 * closing, but an advance may be imputed without one.
 */
#include "darsova/services/teacher_pay_settlements.h"

#include <stdexcept>

#include "darsova/database/base.h"
#include "darsova/database/models/admin.h"
#include "darsova/database/stored_codes.h"
#include "darsova/foundation/clock.h"
#include "darsova/foundation/errors.h"
#include "darsova/foundation/json.h"
#include "darsova/services/audit_service.h"
#include "darsova/services/common.h"
#include "darsova/services/payroll_common.h"
#include "darsova/services/teacher_payroll_service.h"

namespace darsova::services::teacher_payroll_service {

using models::AvanceEnseignant;
using models::PeriodeRemunerationEnseignant;
using models::ReglementEnseignant;
using payroll_common::ZERO;

namespace {

// Serves both as the entity named in NotFound and as the one the audit entries of a month are
// filed under.
const QString kPeriods = QStringLiteral("PERIODES_REMUNERATION_ENSEIGNANTS");
// Shared by the four operations on advances and payments; closing, reopening and the overview each
// require a permission of their own.
const QString kManage = perm::PAIE_ENSEIGNANTS_GERER;

// Returns a copy of the row, so a caller that changes it must pass it to db::update itself.
PeriodeRemunerationEnseignant period_or_nf(db::Session& s, Id period_id) {
    auto p = db::find<PeriodeRemunerationEnseignant>(s, period_id);
    if (!p) throw NotFound(kPeriods, period_id);
    return *p;
}

// The payment mode, refused when unknown or switched off (the cash desk's rule: a mode withdrawn
// from use takes no new money movement).
models::ModePaiement usable_mode(db::Session& s, Id mode_id) {
    auto mode = db::find<models::ModePaiement>(s, mode_id);
    if (!mode) throw NotFound(QStringLiteral("MODES_PAIEMENT"), mode_id);
    if (!mode->actif) throw BusinessError(QStringLiteral("errors.payment_mode_inactive"));
    return *mode;
}

// Adds the amounts as Decimal in code, one row at a time. `sql` must select the amount as its
// first column and take the period id as its single parameter. With no matching row the total
// stays ZERO.
Decimal sum_amounts(db::Session& s, const std::string& sql, Id period_id) {
    Decimal total = ZERO;
    s.each(
        sql, [&](const db::Statement& st) { total += st.get<Decimal>(0); }, period_id);
    return common::money(total);
}

// Only 'VALIDE' rows count, so an advance with another status weighs nothing on the month even if
// it still points to it.
Decimal imputed_advances(db::Session& s, Id period_id) {
    return sum_amounts(
        s, "SELECT montant FROM AVANCES_ENSEIGNANTS WHERE periode_imputation_id = ? AND statut = 'VALIDE'",
        period_id);
}

Decimal valid_payments(db::Session& s, Id period_id) {
    return sum_amounts(
        s, "SELECT montant FROM REGLEMENTS_ENSEIGNANTS WHERE periode_id = ? AND statut = 'VALIDE'",
        period_id);
}

// Adds a row for each closing or reopening, so the journal keeps the succession of both while the
// period itself holds only its current status.
void journal_closing(db::Session& s, const Actor& actor, Id period_id, const QString& action,
                     const std::optional<QString>& justification) {
    models::ClotureRemunerationEnseignant row;
    row.periode_id = period_id;
    row.action = action;
    row.utilisateur_id = actor.id;
    row.justification = justification;
    db::insert(s, row);
}

}  // namespace

Decimal TeacherPaySummary::reste() const {
    // With 1000 computed, 300 advanced and 500 paid, 200 remains. A month without a calculation
    // counts as zero, so the same 300 advanced alone gives -300.
    return calcule.value_or(ZERO) - avances - paye;
}

models::AvanceEnseignant record_advance(db::Session& s, const Actor& actor, Id teacher_id,
                                        const Money& amount, Id mode_id, const std::optional<QDate>& when,
                                        const QString& reason, const std::optional<Id>& period_id) {
    actor.require(kManage);
    if (!db::find<models::Enseignant>(s, teacher_id))
        throw NotFound(QStringLiteral("ENSEIGNANTS"), teacher_id);
    if (when) common::require_date(*when);
    usable_mode(s, mode_id);
    AvanceEnseignant a;
    a.enseignant_id = teacher_id;
    a.date_avance = when.value_or(clock::today());
    a.montant = common::positive_money(amount);
    // An empty reason leaves `motif` unset instead of storing an empty string.
    if (!reason.isEmpty()) a.motif = reason;
    a.mode_paiement_id = mode_id;
    a.utilisateur_id = actor.id;
    // The insert comes before the imputation because impute_advance loads the advance again by its
    // id.
    db::insert(s, a);
    if (period_id) {
        impute_advance(s, actor, a.id, *period_id);
        // impute_advance updates its own copy of the row, so the link is repeated here for the
        // returned object to match what was stored.
        a.periode_imputation_id = *period_id;
    }
    Json details = Json::object();
    details["montant"] = a.montant;
    details["periode"] = period_id ? Json(*period_id) : Json(nullptr);
    // Filed under the teacher, since an advance may have no month yet. When one was given,
    // impute_advance has already written a second entry under that period.
    audit_service::audit(s, actor, QStringLiteral("AVANCE"), QStringLiteral("ENSEIGNANTS"), teacher_id,
                         details);
    return a;
}

void impute_advance(db::Session& s, const Actor& actor, Id advance_id, Id period_id) {
    actor.require(kManage);
    auto found = db::find<AvanceEnseignant>(s, advance_id);
    if (!found) throw NotFound(QStringLiteral("AVANCES_ENSEIGNANTS"), advance_id);
    auto& a = *found;
    const auto p = period_or_nf(s, period_id);
    require_open(p);
    // Without this test, an advance paid to one teacher would lower what another is owed.
    if (a.enseignant_id != p.enseignant_id)
        throw BusinessError(QStringLiteral("errors.advance_other_person"));
    // An advance is charged once and whole; a second imputation would move its amount out of the
    // month that already counts it.
    if (a.periode_imputation_id) throw BusinessError(QStringLiteral("errors.advance_already_imputed"));
    if (a.statut != status::VALIDE) throw BusinessError(QStringLiteral("errors.already_cancelled"));
    // As in driver and staff pay, a computed month is never charged beyond what it still owes. A
    // month not computed yet owes an unknown amount: its computation refuses to fall below what was
    // advanced and settled ("errors.recompute_below_settled").
    if (const auto calc = current_calc(s, p.id)) {
        // The advance being charged is not in settled_total yet, as it has no period at this
        // point. With 1000 computed and 850 already given, `rest` is 150: an advance of 150 passes
        // and one of 150.01 is refused.
        const Decimal rest = common::money(calc->montant_calcule) - settled_total(s, p.id);
        if (common::money(a.montant) > rest)
            throw BusinessError(QStringLiteral("errors.imputation_exceeds_due"),
                                {{"rest", rest.quantize(2)}});
    }
    // This link is all that charges the advance: imputed_advances selects on it, so the next sum
    // includes the amount.
    a.periode_imputation_id = p.id;
    db::update(s, a);
    Json details = Json::object();
    details["avance_id"] = a.id;
    details["montant"] = a.montant;
    audit_service::audit(s, actor, QStringLiteral("IMPUTATION_AVANCE"), kPeriods, p.id, details);
}

models::ReglementEnseignant record_payment(db::Session& s, const Actor& actor, Id period_id,
                                           const Money& amount, Id mode_id, const std::optional<QDate>& when,
                                           const QString& reference) {
    actor.require(kManage);
    const auto p = period_or_nf(s, period_id);
    require_open(p);
    // Must come before the rest is worked out: reste() takes a missing calculation as zero, which
    // would report a misleading amount due instead of the real reason.
    if (!current_calc(s, p.id)) throw BusinessError(QStringLiteral("errors.period_not_computed"));
    if (when) common::require_date(*when);
    const Decimal value = common::positive_money(amount);
    // Imputed advances lower this as much as earlier payments do. Paying exactly the rest is
    // accepted; one cent more is refused, with the rest given in the error.
    const Decimal rest = summary(s, p.id).reste().quantize(2);
    if (value > rest) throw BusinessError(QStringLiteral("errors.payment_exceeds_rest"), {{"rest", rest}});
    const auto mode = usable_mode(s, mode_id);
    // Trimmed before the test, so a reference made of spaces does not satisfy a mode that demands
    // one.
    const QString ref = reference.trimmed();
    if (mode.exige_reference && ref.isEmpty())
        throw BusinessError(QStringLiteral("errors.reference_required"));
    ReglementEnseignant r;
    r.periode_id = p.id;
    r.date_reglement = when.value_or(clock::today());
    r.montant = value;
    r.mode_paiement_id = mode_id;
    if (!ref.isEmpty()) r.reference = ref;
    r.utilisateur_id = actor.id;
    db::insert(s, r);
    Json details = Json::object();
    details["montant"] = value;
    audit_service::audit(s, actor, QStringLiteral("REGLEMENT_ENSEIGNANT"), kPeriods, p.id, details);
    return r;
}

void cancel_payment(db::Session& s, const Actor& actor, Id payment_id, const QString& reason) {
    actor.require(kManage);
    if (reason.trimmed().isEmpty()) throw BusinessError(QStringLiteral("errors.reason_required"));
    auto found = db::find<ReglementEnseignant>(s, payment_id);
    if (!found) throw NotFound(QStringLiteral("REGLEMENTS_ENSEIGNANTS"), payment_id);
    auto& r = *found;
    // The month is reached through the payment's own period, so a payment cannot be cancelled once
    // its month is closed.
    require_open(period_or_nf(s, r.periode_id));
    if (r.statut != status::VALIDE) throw BusinessError(QStringLiteral("errors.already_cancelled"));
    // The row is kept and only its status changes. valid_payments then leaves it out, so the
    // amount becomes due again without any other update.
    r.statut = status::ANNULE;
    r.motif_annulation = reason.trimmed();
    db::update(s, r);
    Json details = Json::object();
    details["reglement_id"] = r.id;
    details["montant"] = r.montant;
    // The audit entry keeps the reason as it was typed, while the payment row holds it trimmed.
    details["motif"] = reason;
    audit_service::audit(s, actor, QStringLiteral("ANNULATION_REGLEMENT"), kPeriods, r.periode_id, details);
}

// Advances and payments live in separate tables, so no amount is counted twice.
Decimal settled_total(db::Session& s, Id period_id) {
    return imputed_advances(s, period_id) + valid_payments(s, period_id);
}

TeacherPaySummary summary(db::Session& s, Id period_id) {
    const auto p = db::get<PeriodeRemunerationEnseignant>(s, period_id);
    const auto calc = current_calc(s, p.id);
    const Decimal avances = imputed_advances(s, p.id);
    const Decimal paye = valid_payments(s, p.id);
    // Left without a value when there is no calculation, so that payment_status can tell a month
    // not computed from one computed at zero.
    std::optional<Decimal> calcule;
    std::optional<QString> mode;
    if (calc) {
        calcule = common::money(calc->montant_calcule);
        mode = calc->mode;
    }
    const QString statut =
        payroll_common::payment_status(calcule, avances, paye, p.statut == status::CLOTUREE);
    // The values follow the order in which the struct declares its fields. `avances` and `paye`
    // share a type, so swapping them would still compile.
    return TeacherPaySummary{p.id, p.mois, mode, calcule, avances, paye, statut};
}

void close_period(db::Session& s, const Actor& actor, Id period_id, const QString& justification) {
    actor.require(perm::PAIE_ENSEIGNANTS_CLOTURER);
    auto p = period_or_nf(s, period_id);
    require_open(p);
    // Closing freezes a result, so there must be one; reopen_period counts on this when it sets
    // the status back to computed.
    if (!current_calc(s, p.id)) throw BusinessError(QStringLiteral("errors.period_not_computed"));
    p.statut = status::CLOTUREE;
    db::update(s, p);
    // The justification is optional here, and an empty one is journaled as none.
    journal_closing(s, actor, p.id, QStringLiteral("CLOTURE"),
                    justification.isEmpty() ? std::nullopt : std::optional<QString>(justification));
    Json details = Json::object();
    details["mois"] = p.mois;
    audit_service::audit(s, actor, QStringLiteral("CLOTURE_PAIE"), kPeriods, p.id, details);
}

void reopen_period(db::Session& s, const Actor& actor, Id period_id, const QString& justification) {
    actor.require(perm::PAIE_ENSEIGNANTS_REOUVRIR);
    // Checked before the period is loaded: a blank justification is refused whatever state the
    // month is in.
    if (justification.trimmed().isEmpty()) throw BusinessError(QStringLiteral("errors.reason_required"));
    auto p = period_or_nf(s, period_id);
    if (p.statut != status::CLOTUREE) throw BusinessError(QStringLiteral("errors.period_not_closed"));
    // The calculation was not touched by the closing, so the month resumes as computed and can
    // take payments again without a new computation.
    p.statut = status::CALCULEE;
    db::update(s, p);
    journal_closing(s, actor, p.id, QStringLiteral("REOUVERTURE"), justification.trimmed());
    Json details = Json::object();
    details["mois"] = p.mois;
    details["motif"] = justification;
    audit_service::audit(s, actor, QStringLiteral("REOUVERTURE_PAIE"), kPeriods, p.id, details);
}

std::vector<std::pair<models::Enseignant, TeacherPaySummary>> month_overview(db::Session& s,
                                                                             const Actor& actor,
                                                                             const QString& mois) {
    actor.require(perm::PAIE_ENSEIGNANTS_VOIR);
    // Refused before any query, even when no month would need opening, so a wrong caller fails on
    // the first call and not only on the day a month is missing.
    if (!s.is_write())
        throw std::logic_error("month_overview opens missing months: it needs a write session");
    common::require_month_key(mois);
    std::vector<std::pair<models::Enseignant, TeacherPaySummary>> out;
    for (auto& t : db::select<models::Enseignant>(s, "WHERE statut <> 'ARCHIVE' ORDER BY nom")) {
        auto p = db::select_one<PeriodeRemunerationEnseignant>(s, "WHERE enseignant_id = ? AND mois = ?",
                                                               t.id, mois);
        if (!p) {
            // The convention matters only when there is no period: a teacher whose month already
            // exists is listed even if no convention covers it now.
            if (!convention_for_month(s, t.id, mois)) continue;
            p = get_period(s, actor, t.id, mois);
        }
        auto sum = summary(s, p->id);
        // `t` is moved last because its id is needed by the lookups above. The list keeps the
        // query's order by name.
        out.emplace_back(std::move(t), std::move(sum));
    }
    return out;
}

}  // namespace darsova::services::teacher_payroll_service
