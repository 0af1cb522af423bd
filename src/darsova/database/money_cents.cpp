#include "darsova/database/money_cents.h"

#include <sqlite3.h>

#include <limits>

#include "darsova/database/base.h"

namespace darsova::db {

long long cents_at(const Statement& st, int idx) {
    constexpr long long kWhole = std::numeric_limits<long long>::max() / 100;
    if (st.column_type(idx) == SQLITE_INTEGER) {
        const long long whole = st.column_int64(idx);
        if (whole <= kWhole && whole >= -kWhole) return whole * 100;
    }
    // Far beyond any column's width, a count of cents is held at the widest one: the sum it
    // enters is refused or wrong either way, and no overflow is undefined.
    const Decimal::Int cents = money_at(st, idx).mantissa();
    if (cents > std::numeric_limits<long long>::max()) return std::numeric_limits<long long>::max();
    if (cents < std::numeric_limits<long long>::min()) return std::numeric_limits<long long>::min();
    return static_cast<long long>(cents);
}

}  // namespace darsova::db
