#pragma once
// Everything the dashboard shows, computed afresh from the database at each call: the
// indicators, the alerts and the monthly series. Read-only; takes no actor (the page decides who
// sees it); a database failure goes to the caller.
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/foundation/money.h"
#include "darsova/services/dashboard/alerts.h"
#include "darsova/services/dashboard/indicators.h"

namespace darsova::services::dashboard {

struct DashboardData {
    Kpis kpis;
    Alerts alerts;
    QStringList months;                       // oldest first, ending with today's month
    std::vector<Total> receipts;              // parallel to months
    std::vector<Total> expenses;              // parallel to months
    std::vector<Total> outstanding_by_month;  // parallel to months
    QString centre_name;
    QString year_label;

    // The value of an indicator; none when the key is not among them.
    i18n::Value kpi(const QString& key) const;
};

// The dashboard of `today` (the program's today when none) for the school year `year_id`.
DashboardData load_dashboard(db::Session& s, std::optional<Id> year_id,
                             const std::optional<QDate>& today = std::nullopt);

}  // namespace darsova::services::dashboard
