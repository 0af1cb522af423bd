/*
 * Parses a date only when the column's text differs from the text kept at the last parse.
 */
#include "darsova/database/repeated_date.h"

#include "darsova/database/sql_value.h"

namespace darsova::db {

const QDate& RepeatedDate::at(const Statement& st, int col) {
    if (const std::string_view text = st.column_utf8(col); text != text_) {
        text_ = text;
        date_ = from_sql<QDate>(st, col);
    }
    return date_;
}

}  // namespace darsova::db
