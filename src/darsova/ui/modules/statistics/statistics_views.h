#pragma once
// What each statistic shows, built from what its service function returned: the chart's content,
// the summary line, and the table's headers and rows (which the export writes unchanged). Pure
// functions of their input, so that every view can be checked without a widget; read_view makes
// the statistic's one read in the session it is given.
#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/foundation/value.h"
#include "darsova/services/statistics/attendance.h"
#include "darsova/services/statistics/finance.h"
#include "darsova/services/statistics/population.h"

namespace darsova::ui::statistics {

namespace stats = services::statistics;

enum class ChartKind { HBar, Pie, FinanceRing };

struct View {
    ChartKind chart = ChartKind::HBar;
    QStringList labels;
    std::vector<double> values;
    QString color;                  // bars
    std::optional<double> vmax;     // bars: none for a scale of the values
    QString suffix;                 // bars
    QStringList colors;             // ring
    bool counts = false;            // ring: head counts, else amounts
    stats::MonthlyFinance finance;  // the ring card's series
    QString summary;
    QStringList headers;
    std::vector<std::vector<i18n::Value>> rows;
};

// "by_level", "by_subject" or "by_district": bars, the total and each count's share.
View count_view(const QString& code, const std::vector<stats::LabelCount>& rows);
View gender_view(const std::map<QString, long long>& counts);
View fill_view(const std::vector<stats::GroupFill>& groups);
View attendance_view(const std::vector<stats::GroupAttendance>& groups);
View finance_view(const stats::MonthlyFinance& finance);
View receipts_view(const std::map<QString, Total>& amounts);
View transport_view(const stats::TransportUsage& usage);

// The statistic's one read and its view. `year` is used by the year statistics only (which the
// page never asks without one), start and end by attendance only.
View read_view(db::Session& s, const QString& code, std::optional<std::int64_t> year, const QDate& start,
               const QDate& end);
// What a failed read leaves: the view of an empty result (0 and 0 for transport).
View empty_view(const QString& code);

// "33.3": tenths of a percent written with a point.
QString tenths_text(long long tenths);

}  // namespace darsova::ui::statistics
