#include "darsova/database/base.h"

#include <cmath>

namespace darsova::db::detail {

int text_length(const QString& text) {
    return static_cast<int>(
        std::count_if(text.begin(), text.end(), [](QChar c) { return !c.isLowSurrogate(); }));
}

void check_length(const char* column, const QString& text, int length) {
    // Quick exit on the usual short text: a text never has more characters than UTF-16 units.
    if (text.size() <= length || text_length(text) <= length) return;
    throw BusinessError(
        QStringLiteral("errors.text_too_long"),
        {{QStringLiteral("field"), QString::fromUtf8(column)}, {QStringLiteral("max"), length}});
}

}  // namespace darsova::db::detail

namespace darsova::db {

Decimal money_at(const Statement& st, int idx) {
    const int type = st.column_type(idx);
    if (type == SQLITE_INTEGER) return Decimal::from_mantissa(Decimal::Int(st.column_int64(idx)) * 100, 2);
    if (type == SQLITE_FLOAT) {
        // An amount with cents is stored as the double nearest to them: its shortest digits, which
        // the general reading parses, are those cents. They are found without a text as the cents
        // whose nearest double is the one stored; a value stored past the cent by hand is read
        // through its digits as before. (Below 10^13 two amounts a cent apart are distinct doubles.)
        const double v = st.column_double(idx);
        if (std::isfinite(v) && std::fabs(v) < 1e13) {
            const long long cents = std::llround(v * 100.0);
            if (static_cast<double>(cents) / 100.0 == v) return Decimal::from_mantissa(cents, 2);
        }
    }
    return from_sql<Decimal>(st, idx).quantize(2);
}

}  // namespace darsova::db
