#include "darsova/services/finance/transport_rebilling.h"

namespace darsova::services::finance {

bool passes_to(const models::Echeance&, const models::InscriptionTransport&,
               const models::InscriptionTransport&) {
    return true;
}

void rebill(db::Session&, models::Echeance&, const models::InscriptionTransport&) {}

int repair_transport_rebilling(db::Session&) {
    return 0;
}

}  // namespace darsova::services::finance
