/*
 * Records settlements through the shared ledger template bound to Ledger, and lists a person's
 * valid ones with a query of its own.
 */
#include "darsova/services/staff_settlements.h"

#include "darsova/services/pay_ledger.h"

namespace darsova::services::staff_pay_service {

models::ReglementPersonnel record_payment(db::Session& s, const Actor& actor, Id period_id,
                                          const Money& amount, Id mode_id, const std::optional<QDate>& when,
                                          const std::optional<QString>& reference, bool exceptional,
                                          const std::optional<QString>& justification) {
    return pay_ledger::record_payment<Ledger>(s, actor, period_id, amount, mode_id, when, reference,
                                              exceptional, justification);
}

// A settlement is tied to a month, so the person is reached through the periods. An unknown person
// gives an empty list, not NotFound.
std::vector<models::ReglementPersonnel> staff_payments(db::Session& s, Id staff_id) {
    return db::select<models::ReglementPersonnel>(
        s,
        "WHERE statut = 'VALIDE' AND periode_id IN (SELECT id FROM \"PERIODES_PAIE_PERSONNEL\" WHERE "
        "personnel_id = ?) ORDER BY date_reglement DESC, id DESC",
        staff_id);
}

}  // namespace darsova::services::staff_pay_service
