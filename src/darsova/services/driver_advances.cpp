#include "darsova/services/driver_advances.h"

#include "darsova/foundation/clock.h"
#include "darsova/foundation/errors.h"
#include "darsova/foundation/json.h"
#include "darsova/foundation/text.h"
#include "darsova/services/audit_service.h"
#include "darsova/services/common.h"
#include "darsova/services/payroll_common.h"

namespace darsova::services::driver_payroll_service {

using audit_service::audit;
using common::money;
using common::positive_money;
using models::AvanceChauffeur;
using models::ImputationAvanceChauffeur;

namespace {

const QString kAdvances = QStringLiteral("AVANCES_CHAUFFEURS");

AvanceChauffeur advance_or_nf(db::Session& s, Id advance_id) {
    if (auto a = db::find<AvanceChauffeur>(s, advance_id)) return std::move(*a);
    throw NotFound(kAdvances, advance_id);
}

}  // namespace

AvanceChauffeur record_advance(db::Session& s, const Actor& actor, Id driver_id, const i18n::Value& amount,
                               Id mode_id, const std::optional<QDate>& when,
                               const std::optional<QString>& reason) {
    actor.require(QStringLiteral("paie_chauffeurs.gerer"));
    if (!db::find<models::Chauffeur>(s, driver_id)) throw NotFound(QStringLiteral("CHAUFFEURS"), driver_id);
    active_mode(s, mode_id);
    const Decimal montant = positive_money(amount);
    AvanceChauffeur a;
    a.chauffeur_id = driver_id;
    a.date_avance = when && when->isValid() ? *when : clock::today();
    a.montant = montant;
    a.motif = reason;
    a.mode_paiement_id = mode_id;
    a.utilisateur_id = actor.id;
    a.statut = QStringLiteral("VALIDE");
    db::insert(s, a);
    audit(s, actor, QStringLiteral("AVANCE"), QStringLiteral("CHAUFFEURS"), driver_id,
          Json{{"montant", montant}, {"motif", reason}});
    return a;
}

Decimal advance_imputed(db::Session& s, Id advance_id) {
    return sum_montant(s, "IMPUTATIONS_AVANCES_CHAUFFEURS", "avance_id", advance_id);
}

Decimal advance_balance(db::Session& s, Id advance_id) {
    const auto a = advance_or_nf(s, advance_id);
    return a.solde(advance_imputed(s, advance_id));
}

ImputationAvanceChauffeur impute_advance(db::Session& s, const Actor& actor, Id advance_id, Id period_id,
                                         const i18n::Value& amount) {
    actor.require(QStringLiteral("paie_chauffeurs.gerer"));
    const auto advance = advance_or_nf(s, advance_id);
    const auto period = period_by_id(s, period_id);
    require_open(period);
    if (advance.chauffeur_id != period.chauffeur_id)
        throw BusinessError(QStringLiteral("errors.advance_other_person"));
    if (!period.net_du) throw BusinessError(QStringLiteral("errors.period_not_computed"));
    const Decimal montant = positive_money(amount);
    const Decimal balance = advance.solde(advance_imputed(s, advance.id));
    if (montant > balance)
        throw BusinessError(QStringLiteral("errors.imputation_exceeds_advance"),
                            {{QStringLiteral("balance"), balance}});
    const Decimal rest = summary(s, period.id).reste();
    if (montant > rest)
        throw BusinessError(QStringLiteral("errors.imputation_exceeds_due"),
                            {{QStringLiteral("rest"), rest}});
    ImputationAvanceChauffeur i;
    i.avance_id = advance.id;
    i.periode_id = period.id;
    i.montant = montant;
    i.utilisateur_id = actor.id;
    db::insert(s, i);
    audit(s, actor, QStringLiteral("IMPUTATION_AVANCE"), QStringLiteral("PERIODES_PAIE_CHAUFFEURS"),
          period.id, Json{{"avance_id", advance.id}, {"montant", montant}});
    return i;
}

void cancel_advance(db::Session& s, const Actor& actor, Id advance_id, const std::optional<QString>& reason) {
    actor.require(QStringLiteral("paie_chauffeurs.gerer"));
    if (text::strip(reason.value_or(QString())).isEmpty())
        throw BusinessError(QStringLiteral("errors.reason_required"));
    auto advance = advance_or_nf(s, advance_id);
    if (advance.statut != QLatin1String("VALIDE"))
        throw BusinessError(QStringLiteral("errors.already_cancelled"));
    if (advance_imputed(s, advance.id) > payroll_common::ZERO)
        throw BusinessError(QStringLiteral("errors.advance_already_imputed"));
    advance.statut = QStringLiteral("ANNULEE");
    db::update(s, advance);
    audit(s, actor, QStringLiteral("ANNULATION_AVANCE"), QStringLiteral("CHAUFFEURS"), advance.chauffeur_id,
          Json{{"avance_id", advance.id}, {"motif", *reason}});
}

std::vector<std::tuple<AvanceChauffeur, Decimal, Decimal>> driver_advances(db::Session& s, Id driver_id) {
    std::vector<std::tuple<AvanceChauffeur, Decimal, Decimal>> out;
    for (auto& a :
         db::select<AvanceChauffeur>(s, "WHERE chauffeur_id = ? ORDER BY date_avance DESC", driver_id)) {
        const Decimal imputed = advance_imputed(s, a.id);
        const Decimal balance = a.solde(imputed);
        out.emplace_back(std::move(a), imputed, balance);
    }
    return out;
}

}  // namespace darsova::services::driver_payroll_service
