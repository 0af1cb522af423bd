#pragma once
// The display currency, as the services name it: it lives beside the display language
// (i18n/currency.h), below the amounts whose messages write their limit in it.
#include "darsova/i18n/currency.h"

namespace darsova::services {

namespace currency = i18n::currency;

}  // namespace darsova::services
