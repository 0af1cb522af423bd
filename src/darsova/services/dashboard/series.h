#pragma once
// The dashboard's monthly series: validated receipts, money out and what is still owed on each
// month's dues, for the window of months that ends with the current one. One statement per
// series (the money-out journal: one per source), never one per month.
#include <QDate>
#include <QStringList>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/foundation/money.h"

namespace darsova::services::dashboard {

// The month keys from the month holding the day 335 days before the first of today's month,
// through today's month: 12 months, or 13 when the eleven months before today's total 334 days.
QStringList series_months(const QDate& today);

struct MonthlySeries {
    std::vector<Total> receipts;     // "VALIDE" payments dated in the month
    std::vector<Total> expenses;     // the money-out journal of the month
    std::vector<Total> outstanding;  // net minus paid of the month's dues not cancelled
};

// One value per month of `months` (consecutive keys, oldest first) in each series; the whole
// calendar month counts. Reads only.
MonthlySeries read_series(db::Session& s, const QStringList& months);

}  // namespace darsova::services::dashboard
