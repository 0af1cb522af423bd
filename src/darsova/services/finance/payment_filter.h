#pragma once
// The choice of payments that the journal, its export and the receipts' list make: a period, a
// status and a searched text, as one WHERE clause and its bound values.
#include <QDate>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "darsova/database/engine.h"

namespace darsova::services::finance {

struct PaymentFilter {
    std::string where;  // "WHERE ..." over "PAIEMENTS", its own columns unqualified
    std::vector<db::SqlValue> args;
    bool searched = false;  // a text is searched: each payment's texts are folded
};

// The payments dated from start to end (both included), of one status when given (none or ""
// means every status), whose receipt number, reference, student's name, first name or code, or
// parent's name contains the text, letter case aside in every script. `walked`: for a walk of the
// whole table, whose dates are then compared as the texts they are stored as; the date column's
// numeric affinity would otherwise have each row's date tried as a number first, a quarter of the
// walk. It keeps the date index out of use.
PaymentFilter payment_filter(const QDate& start, const QDate& end, const std::optional<QString>& status,
                             const QString& text, bool walked = false);

}  // namespace darsova::services::finance
