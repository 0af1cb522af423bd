/*
 * Turns indicators that are already computed into alert lines, without querying the database.
 * Counts are looked up by key in the indicator list, and a non-zero one appends a translation key
 * with its parameters, so the order of the statements is the order of the lines returned.
 */
#include "darsova/services/dashboard/alerts.h"

namespace darsova::services::dashboard {

namespace {

// A key that is absent, or whose value is not an integer, reads as 0: a misspelt key raises no
// error, its alert just never appears.
long long count_of(const Kpis& kpis, const char* key) {
    for (const auto& [k, v] : kpis)
        if (k == QLatin1String(key)) return v.is_integer() ? std::get<long long>(v.variant()) : 0;
    return 0;
}

}  // namespace

Alerts dashboard_alerts(const Kpis& kpis, int threshold, int unresolved_sessions, std::optional<Id> year_id) {
    Alerts out;
    const auto when = [&](const char* kpi, const char* key) {
        if (const long long n = count_of(kpis, kpi))
            out.push_back({QString::fromLatin1(key), {{QStringLiteral("n"), n}}});
    };
    when("permits_expired", "dashboard.alert_permits_expired");
    when("permits_expiring", "dashboard.alert_permits_expiring");
    when("late_count", "dashboard.alert_late_dues");
    if (const long long n = count_of(kpis, "parent_alerts"))
        out.push_back({QStringLiteral("dashboard.alert_parent_absences"),
                       {{QStringLiteral("n"), n}, {QStringLiteral("t"), threshold}}});
    when("groups_full", "dashboard.alert_groups_full");
    if (unresolved_sessions != 0)
        out.push_back({QStringLiteral("dashboard.alert_unresolved_sessions"),
                       {{QStringLiteral("n"), unresolved_sessions}}});
    // Id 0 counts as no year, as it does in read_indicators.
    if (!year_id || *year_id == 0) out.push_back({QStringLiteral("dashboard.alert_no_year"), {}});
    return out;
}

}  // namespace darsova::services::dashboard
