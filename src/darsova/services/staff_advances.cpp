/*
 * Binds the advance operations of staff pay to the shared ledger templates through Ledger, which
 * supplies the tables, permissions and person column. Each function passes its arguments on
 * unchanged, so the refusals and their order are those of the template.
 */
#include "darsova/services/staff_advances.h"

#include "darsova/services/pay_ledger.h"

namespace darsova::services::staff_pay_service {

models::AvancePersonnel record_advance(db::Session& s, const Actor& actor, Id staff_id, const Money& amount,
                                       Id mode_id, const std::optional<QDate>& when,
                                       const std::optional<QString>& reason) {
    return pay_ledger::record_advance<Ledger>(s, actor, staff_id, amount, mode_id, when, reason);
}

Decimal advance_imputed(db::Session& s, Id advance_id) {
    return pay_ledger::advance_imputed<Ledger>(s, advance_id);
}

Decimal advance_balance(db::Session& s, Id advance_id) {
    return pay_ledger::advance_balance<Ledger>(s, advance_id);
}

// The amount lowers the advance's balance and what the month still owes together, since reste()
// subtracts imputations as well as settlements.
models::ImputationAvancePersonnel impute_advance(db::Session& s, const Actor& actor, Id advance_id,
                                                 Id period_id, const Money& amount) {
    return pay_ledger::impute_advance<Ledger>(s, actor, advance_id, period_id, amount);
}

// The last two members of each tuple are both Decimal, so a caller that swaps them still compiles.
std::vector<std::tuple<models::AvancePersonnel, Decimal, Decimal>> staff_advances(db::Session& s,
                                                                                  Id staff_id) {
    return pay_ledger::advances_of<Ledger>(s, staff_id);
}

}  // namespace darsova::services::staff_pay_service
