/*
 * Gathers one day's dashboard from the series, indicator, attendance and alert readers. The month
 * list selects the series, the last series entries feed the indicators, and the indicators feed
 * the alerts, so the calls depend on this order.
 */
#include "darsova/services/dashboard/dashboard.h"

#include "darsova/foundation/clock.h"
#include "darsova/services/attendance/roll_call.h"
#include "darsova/services/dashboard/series.h"

namespace darsova::services::dashboard {

i18n::Value DashboardData::kpi(const QString& key) const {
    for (const auto& [k, v] : kpis)
        if (k == key) return v;
    return {};
}

DashboardData load_dashboard(db::Session& s, std::optional<Id> year_id, const std::optional<QDate>& today) {
    // Fixed once, so that months, indicators and unresolved sessions agree even if midnight passes
    // during the load.
    const QDate day = today && today->isValid() ? *today : clock::today();
    DashboardData data;
    data.months = series_months(day);
    // The series' last month is today's: its receipts and money out are also the month's
    // indicators, so the journal is read once.
    MonthlySeries series = read_series(s, data.months);
    Indicators ind = read_indicators(s, year_id, day, series.receipts.back(), series.expenses.back());
    const int unresolved = attendance::unresolved_past_sessions(s, year_id, day);
    data.alerts = dashboard_alerts(ind.kpis, ind.threshold, unresolved, year_id);
    // Moved only now because dashboard_alerts reads this list just above.
    data.kpis = std::move(ind.kpis);
    data.centre_name = std::move(ind.centre_name);
    data.year_label = std::move(ind.year_label);
    data.receipts = std::move(series.receipts);
    data.expenses = std::move(series.expenses);
    data.outstanding_by_month = std::move(series.outstanding);
    return data;
}

}  // namespace darsova::services::dashboard
