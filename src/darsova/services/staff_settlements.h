#pragma once
// Staff pay settlements: money handed to a person against one computed pay month, up to what the
// month still owes, or beyond it only as an exceptional settlement (a second permission and a
// justification). Settlements are never changed or deleted; only "VALIDE" ones count. Part of the
// staff pay service: same conventions (staff_pay.h).
#include <QDate>
#include <QString>
#include <optional>
#include <vector>

#include "darsova/services/money.h"
#include "darsova/services/staff_pay.h"

namespace darsova::services::staff_pay_service {

// Pays an open month ("paie_personnel.gerer"). Refused in order: NotFound, closed month,
// "errors.period_not_computed", "errors.payroll_suspended", the amount's refusals, beyond the
// remaining amount "errors.payment_exceeds_rest" (`rest`) unless `exceptional`, which then needs
// "paie_personnel.exceptionnel" and a justification ("errors.reason_required"); then the payment
// mode: NotFound, "errors.payment_mode_inactive", "errors.reference_required". Audited
// "REGLEMENT_PERSONNEL" on the month.
models::ReglementPersonnel record_payment(db::Session& s, const Actor& actor, Id period_id,
                                          const Money& amount, Id mode_id,
                                          const std::optional<QDate>& when = std::nullopt,
                                          const std::optional<QString>& reference = std::nullopt,
                                          bool exceptional = false,
                                          const std::optional<QString>& justification = std::nullopt);

// The person's "VALIDE" settlements, newest date first, then highest identifier first.
std::vector<models::ReglementPersonnel> staff_payments(db::Session& s, Id staff_id);

}  // namespace darsova::services::staff_pay_service
