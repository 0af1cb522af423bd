#include "darsova/services/driver_settlements.h"

#include "darsova/foundation/clock.h"
#include "darsova/foundation/errors.h"
#include "darsova/foundation/json.h"
#include "darsova/foundation/text.h"
#include "darsova/services/audit_service.h"
#include "darsova/services/common.h"

namespace darsova::services::driver_payroll_service {

using audit_service::audit;
using models::ReglementChauffeur;

namespace {
const QString kPeriods = QStringLiteral("PERIODES_PAIE_CHAUFFEURS");
}

ReglementChauffeur record_payment(db::Session& s, const Actor& actor, Id period_id, const i18n::Value& amount,
                                  Id mode_id, const std::optional<QDate>& when,
                                  const std::optional<QString>& reference, bool exceptional,
                                  const std::optional<QString>& justification) {
    actor.require(QStringLiteral("paie_chauffeurs.gerer"));
    const auto period = period_by_id(s, period_id);
    require_open(period);
    const auto driver = db::get<models::Chauffeur>(s, period.chauffeur_id);
    if (driver.statut == QLatin1String("SUSPENDU"))
        throw BusinessError(QStringLiteral("errors.payroll_suspended"));
    if (!period.net_du) throw BusinessError(QStringLiteral("errors.period_not_computed"));
    const Decimal montant = common::positive_money(amount);
    const Decimal rest = summary(s, period.id).reste();
    const bool beyond = montant > rest;
    if (beyond) {
        if (!exceptional)
            throw BusinessError(QStringLiteral("errors.payment_exceeds_rest"),
                                {{QStringLiteral("rest"), rest}});
        actor.require(QStringLiteral("paie_chauffeurs.exceptionnel"));
        if (text::strip(justification.value_or(QString())).isEmpty())
            throw BusinessError(QStringLiteral("errors.reason_required"));
    }
    const auto mode = active_mode(s, mode_id);
    const QString ref = text::strip(reference.value_or(QString()));
    if (mode.exige_reference && ref.isEmpty())
        throw BusinessError(QStringLiteral("errors.reference_required"));

    ReglementChauffeur r;
    r.periode_id = period.id;
    r.date_reglement = when && when->isValid() ? *when : clock::today();
    r.montant = montant;
    r.mode_paiement_id = mode_id;
    if (!ref.isEmpty()) r.reference = ref;
    r.utilisateur_id = actor.id;
    r.exceptionnel = exceptional && beyond;
    r.justification = justification;
    r.statut = QStringLiteral("VALIDE");
    db::insert(s, r);
    audit(s, actor, QStringLiteral("REGLEMENT_CHAUFFEUR"), kPeriods, period.id,
          Json{{"montant", montant}, {"exceptionnel", r.exceptionnel}, {"justification", justification}});
    return r;
}

void cancel_payment(db::Session& s, const Actor& actor, Id payment_id, const std::optional<QString>& reason) {
    actor.require(QStringLiteral("paie_chauffeurs.gerer"));
    if (text::strip(reason.value_or(QString())).isEmpty())
        throw BusinessError(QStringLiteral("errors.reason_required"));
    auto r = db::find<ReglementChauffeur>(s, payment_id);
    if (!r) throw NotFound(QStringLiteral("REGLEMENTS_CHAUFFEURS"), payment_id);
    require_open(period_by_id(s, r->periode_id));
    if (r->statut != QLatin1String("VALIDE")) throw BusinessError(QStringLiteral("errors.already_cancelled"));
    r->statut = QStringLiteral("ANNULE");
    db::update(s, *r);
    audit(s, actor, QStringLiteral("ANNULATION_REGLEMENT"), kPeriods, r->periode_id,
          Json{{"reglement_id", r->id}, {"montant", r->montant}, {"motif", *reason}});
}

}  // namespace darsova::services::driver_payroll_service
