#pragma once
// The dashboard's 26 indicators of one school year and one day, counted and summed by the
// database: a fixed number of statements whatever the number of groups, students or drivers.
#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/foundation/money.h"
#include "darsova/foundation/value.h"

namespace darsova::services::dashboard {

using Id = std::int64_t;

// Indicator key and value (a whole number, or an amount to the cent for the five pay and money
// keys), in the order in which the indicators are computed.
using Kpis = std::vector<std::pair<QString, i18n::Value>>;

// The class of a driver's pay month after what was settled of its net.
enum class PayClass { Paid, Partial, Unpaid };
// Paid when something is due and the settlements cover it, partial when something was settled,
// unpaid otherwise (an empty net counts as 0.00).
PayClass pay_class(const Money& net_due, const Total& settled);

// What the indicators hand over to the rest of the dashboard.
struct Indicators {
    Kpis kpis;
    int threshold = 0;        // the parent-absence alert threshold, 0 or more
    bool year_found = false;  // year_id names a school year
    QString year_label;       // its label, empty when none
    QString centre_name;      // the setting "centre.nom"
};

// The indicators of `today` for the school year `year_id` (none or 0: every year where a year
// filter applies). The month's receipts and money out are given by the caller, which reads them
// with its monthly series. Reads only.
Indicators read_indicators(db::Session& s, std::optional<Id> year_id, const QDate& today,
                           const Total& receipts_month, const Total& expenses_month);

}  // namespace darsova::services::dashboard
