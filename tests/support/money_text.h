#pragma once
// Amounts in tests are written as people type them ("1 500,50", "100"): read as the amount field
// reads them, so that a text that is no amount fails where a typed one would.
#include <QString>

#include "darsova/services/money.h"

namespace darsova::testing {

inline Money money_of(const QString& text) {
    return Money::read(text);
}

}  // namespace darsova::testing
