#pragma once
// The zero of amounts, which are held to the cent: a sum started from it is written "0.00", as
// every amount is. The one such constant of the program, below every layer that holds amounts.
#include "darsova/foundation/decimal.h"

namespace darsova {

inline const Decimal ZERO_AMOUNT = Decimal::from_mantissa(0, 2);

}  // namespace darsova
