#pragma once
// The zero of amounts, which are held to the cent: a sum started from it is written "0.00", as
// every amount is; and the widest amount an amount column holds. The one such pair of constants of
// the program, below every layer that holds amounts.
#include "darsova/foundation/decimal.h"

namespace darsova {

inline const Decimal ZERO_AMOUNT = Decimal::from_mantissa(0, 2);
// The widest amount an amount column (NUMERIC(12,2)) holds, either sign.
inline const Decimal MAX_AMOUNT = Decimal::from_mantissa(999'999'999'999, 2);

}  // namespace darsova
