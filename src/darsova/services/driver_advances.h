#pragma once
// Driver advances: money handed to a driver ahead of pay, on a date of its own and tied to no pay
// month, then charged ("imputed") in one or several parts to computed months of the same driver.
// Each part is at most what is left of the advance and at most what the month still owes, and it
// lowers the month's remaining amount exactly like a settlement. An advance is cancelled, never
// deleted, and only while nothing of it has been charged; imputations are never undone.
// Part of the driver pay service: same conventions (driver_payroll_service.h).
#include <QDate>
#include <QString>
#include <optional>
#include <tuple>
#include <vector>

#include "darsova/services/driver_payroll_service.h"
#include "darsova/services/money.h"

namespace darsova::services::driver_payroll_service {

// Records an advance ("paie_chauffeurs.gerer"), "VALIDE", dated `when` or today. The payment mode
// must exist and be active, as at the cash desk: a withdrawn mode takes no new money out either.
// Audited "AVANCE" on "CHAUFFEURS".
models::AvanceChauffeur record_advance(db::Session& s, const Actor& actor, Id driver_id, const Money& amount,
                                       Id mode_id, const std::optional<QDate>& when = std::nullopt,
                                       const std::optional<QString>& reason = std::nullopt);

// The sum of the advance's imputations (0.00 also for an identifier of no advance).
Decimal advance_imputed(db::Session& s, Id advance_id);
// What can still be charged: amount less imputations while "VALIDE", 0.00 once cancelled.
// NotFound for an identifier of no advance.
Decimal advance_balance(db::Session& s, Id advance_id);

// Charges `amount` of the advance to a computed, open month of the same driver, within the
// advance's balance and the month's remaining amount. Audited "IMPUTATION_AVANCE".
models::ImputationAvanceChauffeur impute_advance(db::Session& s, const Actor& actor, Id advance_id,
                                                 Id period_id, const Money& amount);

// Cancels an advance nothing of which is charged, with a reason; an advance already cancelled is
// refused ("errors.already_cancelled") rather than cancelled and journalled a second time.
void cancel_advance(db::Session& s, const Actor& actor, Id advance_id, const std::optional<QString>& reason);

// (advance, imputed amount, balance) for every advance of the driver, whatever its status, newest
// date first.
std::vector<std::tuple<models::AvanceChauffeur, Decimal, Decimal>> driver_advances(db::Session& s,
                                                                                   Id driver_id);

}  // namespace darsova::services::driver_payroll_service
