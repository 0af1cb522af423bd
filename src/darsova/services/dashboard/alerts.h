#pragma once
// The dashboard's alert lines, decided from the indicators already computed.
#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "darsova/foundation/value.h"
#include "darsova/services/dashboard/indicators.h"

namespace darsova::services::dashboard {

// Translation key and its named parameters.
using Alerts = std::vector<std::pair<QString, i18n::Params>>;

// In this order, each when its count is not 0: expired permits, permits expiring, late dues,
// parent absences ("n" then the threshold "t"), full groups, unresolved past sessions; then
// "dashboard.alert_no_year" when no school year was given at all (none, not an unknown one).
Alerts dashboard_alerts(const Kpis& kpis, int threshold, int unresolved_sessions, std::optional<Id> year_id);

}  // namespace darsova::services::dashboard
