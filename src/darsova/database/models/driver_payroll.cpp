#include "darsova/database/models/driver_payroll.h"

#include "darsova/database/stored_codes.h"
#include "darsova/foundation/json.h"

namespace darsova::models {

QString SnapshotPaieChauffeur::to_json() const {
    Json j = Json::object();
    j["salaire_id"] = salaire_id;
    j["salaire"] = salaire.quantize(2).to_string();
    j["nature"] = nature.toStdString();
    j["cotisations"] = Json::array();
    return json_line_q(j);
}

Decimal PeriodePaieChauffeur::reste(const Decimal& imputations, const Decimal& paye) const {
    return (net_du.value_or(Decimal(0)) - imputations - paye).quantize(2);
}

QString PeriodePaieChauffeur::statut_paiement(const Decimal& imputations, const Decimal& paye) const {
    return pay_period_status(net_du, imputations, paye, statut == status::CLOTUREE);
}

Decimal AvanceChauffeur::solde(const Decimal& impute) const {
    if (statut != status::VALIDE) return ZERO_AMOUNT;
    return (montant - impute).quantize(2);
}

}  // namespace darsova::models
