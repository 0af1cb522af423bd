/*
 * Forwards the session and payment identifier to the finance receipt reader.
 */
#include "darsova/reports/receipt_data.h"

namespace darsova::reports::receipt_data {

Receipt load(db::Session& s, std::int64_t payment_id) {
    return services::finance::reads::receipt(s, payment_id);
}

}  // namespace darsova::reports::receipt_data
