#pragma once
// A money column as a count of cents, for the sums that walk many rows of an index.
#include "darsova/database/engine.h"

namespace darsova::db {

// The column's amount read as money_at reads it (to the cent, halves away from zero), as whole
// cents: a whole number, how most amounts are stored, is only multiplied, no decimal made. An
// amount column's twelve digits always fit.
long long cents_at(const Statement& st, int idx);

}  // namespace darsova::db
