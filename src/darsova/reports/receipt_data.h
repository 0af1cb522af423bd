#pragma once
// What a payment's receipt shows, read once for both of its forms (PDF and HTML): the cash desk's
// receipt reader (services/finance/receipt_reads.h) under the names the two forms use.
#include <cstdint>

#include "darsova/services/finance/receipt_reads.h"

namespace darsova::db {
class Session;
}

namespace darsova::reports::receipt_data {

using Line = services::finance::reads::ReceiptLine;
using Receipt = services::finance::reads::Receipt;

// The payment (NotFound when it does not exist) and everything its receipt shows.
Receipt load(db::Session& s, std::int64_t payment_id);

}  // namespace darsova::reports::receipt_data
