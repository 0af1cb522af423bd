/*
 * Recording a settlement goes straight to the pay_ledger template instantiated with Ledger, while
 * cancelling one is carried out here. A cancellation runs every check before its first write, then
 * changes the settlement's status and leaves the row in place. Its audit entry is filed under the
 * pay month, with the settlement's identifier and amount in the details.
 */
#include "darsova/services/driver_settlements.h"

#include "darsova/database/stored_codes.h"
#include "darsova/foundation/clock.h"
#include "darsova/foundation/errors.h"
#include "darsova/foundation/json.h"
#include "darsova/foundation/text.h"
#include "darsova/services/audit_service.h"
#include "darsova/services/common.h"
#include "darsova/services/pay_ledger.h"

namespace darsova::services::driver_payroll_service {

using audit_service::audit;
using models::ReglementChauffeur;

namespace {
const QString kPeriods = QStringLiteral("PERIODES_PAIE_CHAUFFEURS");
}

ReglementChauffeur record_payment(db::Session& s, const Actor& actor, Id period_id, const Money& amount,
                                  Id mode_id, const std::optional<QDate>& when,
                                  const std::optional<QString>& reference, bool exceptional,
                                  const std::optional<QString>& justification) {
    return pay_ledger::record_payment<Ledger>(s, actor, period_id, amount, mode_id, when, reference,
                                              exceptional, justification);
}

void cancel_payment(db::Session& s, const Actor& actor, Id payment_id, const std::optional<QString>& reason) {
    actor.require(perm::PAIE_CHAUFFEURS_GERER);
    // A missing reason is read as an empty one, so none, empty and blank are refused alike. Past
    // this test `*reason` in the audit entry holds a value.
    if (text::strip(reason.value_or(QString())).isEmpty())
        throw BusinessError(QStringLiteral("errors.reason_required"));
    auto r = db::find<ReglementChauffeur>(s, payment_id);
    if (!r) throw NotFound(QStringLiteral("REGLEMENTS_CHAUFFEURS"), payment_id);
    // The month is tested before the settlement's own status, so a closed month is the refusal
    // reported even for a settlement already cancelled.
    require_open(period_by_id(s, r->periode_id));
    if (r->statut != status::VALIDE) throw BusinessError(QStringLiteral("errors.already_cancelled"));
    r->statut = status::ANNULE;
    db::update(s, *r);
    audit(s, actor, QStringLiteral("ANNULATION_REGLEMENT"), kPeriods, r->periode_id,
          Json{{"reglement_id", r->id}, {"montant", r->montant}, {"motif", *reason}});
}

}  // namespace darsova::services::driver_payroll_service
