#pragma once
// Driver pay settlements: money handed to a driver against one computed pay month, up to what the
// month still owes, or beyond it only as an exceptional settlement (a second permission and a
// justification). A settlement is cancelled by its status, never deleted; only "VALIDE" ones count
// wherever settlements are added up. Part of the driver pay service: same conventions
// (driver_payroll_service.h).
#include <QDate>
#include <QString>
#include <optional>

#include "darsova/services/driver_payroll_service.h"
#include "darsova/services/money.h"

namespace darsova::services::driver_payroll_service {

// Pays a computed, open month of a driver who is not suspended ("paie_chauffeurs.gerer"; beyond
// the remaining amount, `exceptional` with "paie_chauffeurs.exceptionnel" and a justification).
// The payment mode must exist and be active, as at the cash desk, and carry a reference when it
// demands one. Audited "REGLEMENT_CHAUFFEUR" on the month.
models::ReglementChauffeur record_payment(db::Session& s, const Actor& actor, Id period_id,
                                          const Money& amount, Id mode_id,
                                          const std::optional<QDate>& when = std::nullopt,
                                          const std::optional<QString>& reference = std::nullopt,
                                          bool exceptional = false,
                                          const std::optional<QString>& justification = std::nullopt);

// Cancels a valid settlement of an open month, with a reason ("paie_chauffeurs.gerer"); the
// month's remaining amount grows back at once. Audited "ANNULATION_REGLEMENT" on the month.
void cancel_payment(db::Session& s, const Actor& actor, Id payment_id, const std::optional<QString>& reason);

}  // namespace darsova::services::driver_payroll_service
