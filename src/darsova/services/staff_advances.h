#pragma once
// Staff advances: money handed to a person ahead of pay, tied to no pay month, then charged
// ("imputed") in one or several parts to computed months of the same person, each part within
// what is left of the advance and what the month still owes. Advances and imputations are never
// changed or deleted. Part of the staff pay service: same conventions (staff_pay.h).
#include <QDate>
#include <QString>
#include <optional>
#include <tuple>
#include <vector>

#include "darsova/services/money.h"
#include "darsova/services/staff_pay.h"

namespace darsova::services::staff_pay_service {

// "paie_personnel.gerer"; NotFound for the person, then for the mode ("errors.payment_mode_inactive"
// for a withdrawn one), then the amount's refusals. "VALIDE", dated `when` or today. Audited
// "AVANCE" on "PERSONNEL_SALARIE".
models::AvancePersonnel record_advance(db::Session& s, const Actor& actor, Id staff_id, const Money& amount,
                                       Id mode_id, const std::optional<QDate>& when = std::nullopt,
                                       const std::optional<QString>& reason = std::nullopt);

// The sum of the advance's imputations (0.00 also for an identifier of no advance).
Decimal advance_imputed(db::Session& s, Id advance_id);
// Amount less imputations while "VALIDE", 0.00 otherwise; NotFound for no advance.
Decimal advance_balance(db::Session& s, Id advance_id);

// "paie_personnel.gerer". Refused in order: NotFound advance, NotFound period, closed month,
// "errors.advance_other_person", "errors.period_not_computed", the amount's refusals,
// "errors.imputation_exceeds_advance" (`balance`), "errors.imputation_exceeds_due" (`rest`).
// Audited "IMPUTATION_AVANCE" on the month.
models::ImputationAvancePersonnel impute_advance(db::Session& s, const Actor& actor, Id advance_id,
                                                 Id period_id, const Money& amount);

// (advance, imputed amount, balance) for every advance of the person, newest date first, then
// highest identifier first.
std::vector<std::tuple<models::AvancePersonnel, Decimal, Decimal>> staff_advances(db::Session& s,
                                                                                  Id staff_id);

}  // namespace darsova::services::staff_pay_service
