/*
 * Works out driver pay balances and payment status from sums the caller supplies, and writes the
 * snapshot as JSON; nothing here queries the database.
 */
#include "darsova/database/models/driver_payroll.h"

#include "darsova/database/stored_codes.h"
#include "darsova/foundation/json.h"

namespace darsova::models {

QString SnapshotPaieChauffeur::to_json() const {
    Json j = Json::object();
    j["salaire_id"] = salaire_id;
    j["salaire"] = salaire.to_string();
    j["nature"] = nature.toStdString();
    j["cotisations"] = Json::array();
    return json_line_q(j);
}

Total PeriodePaieChauffeur::reste(const Total& imputations, const Total& paye) const {
    // A net of 30000.00 with 5000.00 imputed and 26000.00 paid gives -1000.00; the result is not
    // clamped at zero.
    return Total(net_du.value_or(Money())) - imputations - paye;
}

QString PeriodePaieChauffeur::statut_paiement(const Total& imputations, const Total& paye) const {
    return pay_period_status(net_du, imputations, paye, statut == status::CLOTUREE);
}

Total AvanceChauffeur::solde(const Total& impute) const {
    if (statut != status::VALIDE) return Total();
    return Total(montant) - impute;
}

}  // namespace darsova::models
