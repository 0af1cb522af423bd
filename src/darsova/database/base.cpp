#include "darsova/database/base.h"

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
    if (st.column_type(idx) == SQLITE_INTEGER)
        return Decimal::from_mantissa(Decimal::Int(st.column_int64(idx)) * 100, 2);
    return from_sql<Decimal>(st, idx).quantize(2);
}

}  // namespace darsova::db
