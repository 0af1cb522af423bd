/*
 * Maintains contribution definitions, their dated rates and the switch for driver pay. Each writer
 * checks the permission first, then its input, and writes the audit record after the data. A
 * definition must exist before add_rate can attach a rate to it, and a new rate shortens the
 * earlier ones it would overlap, so the rates follow one another by date.
 */
#include "darsova/services/driver_pay/contributions.h"

#include <variant>

#include "darsova/foundation/errors.h"
#include "darsova/foundation/json.h"
#include "darsova/foundation/text.h"
#include "darsova/services/common.h"
#include "darsova/services/security/audit_journal.h"
#include "darsova/services/settings/settings.h"

namespace darsova::services::driver_pay {

using models::HistoriqueParametreCotisation;
using models::ParametreCotisation;
using security::audit;

namespace {

const QString kContributions = QStringLiteral("PARAMETRES_COTISATIONS");
const QString kDriverSwitch = QStringLiteral("paie.cotisations_chauffeurs");

// A rate from its text form; a text that is no decimal number throws DecimalError.
Decimal rate_of(const i18n::Value& v) {
    // A value that already holds a decimal is taken unchanged; other kinds go through their text
    // form, trimmed before parsing.
    if (const auto* d = std::get_if<Decimal>(&v.variant())) return *d;
    return Decimal::from_string(v.text().trimmed().toStdString());
}

}  // namespace

ParametreCotisation save_contribution(db::Session& s, const Actor& actor, const QString& code,
                                      const QString& libelle_fr, const std::optional<QString>& libelle_ar,
                                      const QString& nature, const std::optional<Id>& contribution_id,
                                      bool active) {
    actor.require(perm::PARAMETRES_COTISATIONS);
    // Upper case is applied before the duplicate lookup, so "cnss" and "CNSS" count as the same
    // code.
    const QString upper = common::require_text(code, QStringLiteral("code")).toUpper();
    if (nature != QLatin1String("COTISATION") && nature != QLatin1String("IMPOT"))
        throw BusinessError(QStringLiteral("errors.invalid_status"));
    const auto same_code = db::select_one<ParametreCotisation>(s, "WHERE code = ?", upper);
    // Finding the code on the very row being updated is no duplicate; otherwise a contribution
    // could not be saved again without changing its code.
    if (same_code && (!contribution_id || same_code->id != *contribution_id))
        throw BusinessError(QStringLiteral("errors.duplicate"), {{QStringLiteral("value"), upper}});
    ParametreCotisation c;
    if (contribution_id) {
        auto found = db::find<ParametreCotisation>(s, *contribution_id);
        if (!found) throw NotFound(kContributions, *contribution_id);
        c = std::move(*found);
    }
    const QString fr = common::require_text(libelle_fr, QStringLiteral("libelle_fr"));
    const QString ar = text::strip(libelle_ar.value_or(QString()));
    c.code = upper;
    c.libelle_fr = fr;
    c.libelle_ar = ar.isEmpty() ? libelle_fr : ar;
    c.nature = nature;
    c.actif = active;
    // An identifier of 0 marks a definition that was not loaded above, hence a new row. The audit
    // record uses the identifier, so it has to follow this write.
    if (c.id == 0)
        db::insert(s, c);
    else
        db::update(s, c);
    audit(s, actor, QStringLiteral("COTISATION"), kContributions, c.id,
          Json{{"code", upper}, {"actif", active}});
    return c;
}

HistoriqueParametreCotisation add_rate(db::Session& s, const Actor& actor, Id contribution_id,
                                       const i18n::Value& salarial, const i18n::Value& patronal,
                                       const QDate& start, const QString& reference,
                                       const std::optional<Money>& ceiling) {
    actor.require(perm::PARAMETRES_COTISATIONS);
    if (!db::find<ParametreCotisation>(s, contribution_id)) throw NotFound(kContributions, contribution_id);
    const Decimal employee = rate_of(salarial);
    const Decimal employer = rate_of(patronal);
    const Decimal hundred(100);
    // Both bounds are accepted: 0 and 100 pass, while -0.01 and 100.01 are refused.
    for (const Decimal& r : {employee, employer})
        if (r.sign() < 0 || r > hundred) throw BusinessError(QStringLiteral("errors.rate_range"));
    const QString ref = common::require_text(reference, QStringLiteral("reference"));
    auto rates = db::select<HistoriqueParametreCotisation>(s, "WHERE parametre_id = ? ORDER BY date_debut",
                                                           contribution_id);
    // The new start must come after each existing start, an equal date being refused too. This
    // loop finishes before the first update, so a refusal here leaves the stored rates as they
    // were.
    for (const auto& r : rates)
        if (r.date_debut >= start) throw BusinessError(QStringLiteral("errors.rate_not_after_previous"));
    for (auto& r : rates) {
        // Only a rate that is open or reaches the new start is shortened. With an open rate from
        // 2024-01-01 and a new start of 2025-01-01, the old one ends on 2024-12-31. Since its
        // start is earlier than the new one, its end cannot fall before its own start. A rate that
        // ended earlier keeps its date, so a gap between rates stays a gap.
        if (!r.date_fin || *r.date_fin >= start) {
            r.date_fin = start.addDays(-1);
            db::update(s, r);
        }
    }
    std::optional<Money> plafond;
    // A ceiling of zero is stored as none, so it means no limit rather than a limit of 0.00.
    if (ceiling && !ceiling->is_zero()) plafond = ceiling;
    HistoriqueParametreCotisation h;
    h.parametre_id = contribution_id;
    h.taux_salarial = employee;
    h.taux_patronal = employer;
    h.plafond_mensuel = plafond;
    h.date_debut = start;
    h.reference = ref;
    h.valide_par = actor.id;
    db::insert(s, h);
    audit(s, actor, QStringLiteral("TAUX_COTISATION"), kContributions, contribution_id,
          Json{{"salarial", employee},
               {"patronal", employer},
               {"plafond", plafond},
               {"debut", start},
               {"reference", ref}});
    return h;
}

void set_driver_contributions_enabled(db::Session& s, const Actor& actor, bool enabled) {
    actor.require(perm::PARAMETRES_COTISATIONS);
    const QString value = enabled ? QStringLiteral("1") : QStringLiteral("0");
    settings::store_setting(s, kDriverSwitch, value);
    // A setting has no row identifier to record, so the entity is left empty and the setting's key
    // appears in the details instead.
    audit(s, actor, QStringLiteral("PARAMETRE"), QStringLiteral("PARAMETRES"), {},
          Json{{kDriverSwitch.toStdString(), value}});
}

}  // namespace darsova::services::driver_pay
