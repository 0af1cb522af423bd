/*
 * Turns the results of the statistics services into View values that can be drawn and exported as
 * they stand. read_view chooses one service call by code and hands its result to the matching
 * builder; empty_view reaches the same builders with empty input, so a builder must cope with no
 * rows at all. The bar and ring builders keep labels and values in step, one entry per bar or
 * slice, and table cells follow the order of the headers. Apart from the read in read_view, the
 * views depend on their arguments, the translations and the theme.
 */
#include "darsova/ui/modules/statistics/statistics_views.h"

#include <algorithm>

#include "darsova/i18n/bidi.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/attendance/roll_call.h"
#include "darsova/services/finance/due_categories.h"
#include "darsova/services/statistics/rates.h"
#include "darsova/ui/components/screen_texts.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/statistics/statistics_catalog.h"
#include "darsova/ui/theme.h"

namespace darsova::ui::statistics {

namespace {

using components::fmt_money;
using components::percent_text;

QString key(const char* prefix, const QString& code) {
    return QString::fromLatin1(prefix) + code;
}

// The percent statistics pass a vmax of 100, so a bar of 40 is measured against 100 and not
// against the longest bar. The counts pass none, having no natural ceiling.
View bars(const QString& color, std::optional<double> vmax = std::nullopt, const QString& suffix = {}) {
    View v;
    v.chart = ChartKind::HBar;
    v.color = color;
    v.vmax = vmax;
    v.suffix = suffix;
    return v;
}

// Colours go with labels by position. Gender and transport bring a ready list; receipts starts
// with an empty one and appends a colour per entry, as its number of slices depends on the data.
View ring(QStringList colors, bool counts) {
    View v;
    v.chart = ChartKind::Pie;
    v.colors = std::move(colors);
    v.counts = counts;
    return v;
}

}  // namespace

// Integer arithmetic only, so no binary fraction can creep in: 333 gives 33 and 3, "33.3"; 1000
// gives "100.0", the zero kept.
QString tenths_text(long long tenths) {
    return QStringLiteral("%1.%2").arg(tenths / 10).arg(tenths % 10);
}

// Two passes over the rows: a share needs the total of all of them, so the table can only be built
// once the first loop has ended.
View count_view(const QString& code, const std::vector<stats::LabelCount>& rows) {
    View v = bars(QString::fromLatin1(theme::ACCENT));
    long long total = 0;
    for (const auto& r : rows) {
        v.labels << r.label;
        v.values.push_back(static_cast<double>(r.count));
        total += r.count;
    }
    v.summary = i18n::tr("statistics.total_line", {{"total", total}});
    // The first column's title depends on the code: "by_level" looks up "statistics.col_by_level".
    // A new code sent through this view needs a translation under its own key.
    v.headers = QStringList{i18n::tr(key("statistics.col_", code)), i18n::tr("statistics.count"),
                            QStringLiteral("%")};
    for (const auto& r : rows) {
        // When every count is 0 the share cell stays empty instead of dividing by a zero total.
        // Otherwise 1 of 4 is 250 tenths, written "25.0" before percent_text finishes it.
        const QString share =
            total != 0 ? percent_text(tenths_text(stats::percent_tenths(r.count, total))) : QString();
        v.rows.push_back({r.label, r.count, share});
    }
    return v;
}

// A code absent from the map counts as 0, so both slices and both rows exist even for an empty
// map. Keys other than M and F are neither shown nor added to the total.
View gender_view(const std::map<QString, long long>& counts) {
    const auto count = [&](const char* code) {
        const auto it = counts.find(QString::fromLatin1(code));
        return it == counts.end() ? 0LL : it->second;
    };
    const long long boys = count("M"), girls = count("F");
    View v = ring(gender_colors(), true);
    v.labels = {count_label(boys, QStringLiteral("male"), i18n::tr("students.male")),
                count_label(girls, QStringLiteral("female"), i18n::tr("students.female"))};
    v.values = {static_cast<double>(boys), static_cast<double>(girls)};
    v.summary = i18n::tr("statistics.total_line", {{"total", boys + girls}});
    v.headers = i18n::tr_all({"students.sex", "statistics.count"});
    v.rows = {{v.labels.at(0), boys}, {v.labels.at(1), girls}};
    return v;
}

View fill_view(const std::vector<stats::GroupFill>& groups) {
    View v = bars(QString::fromLatin1(theme::ACCENT), 100.0, QStringLiteral(" %"));
    long long full = 0;
    for (const auto& g : groups) {
        v.labels << g.name;
        // The bar takes the rate with its decimal, while the table below shows the whole percent;
        // the two can differ by the rounding.
        v.values.push_back(g.rate);
        if (g.full()) ++full;
    }
    v.summary =
        i18n::tr("statistics.fill_line", {{"n", static_cast<long long>(groups.size())}, {"full", full}});
    v.headers = i18n::tr_all({"groups.name", "groups.enrolled", "groups.capacity", "groups.fill_rate"});
    // The whole percent comes from the counts, rounded once: 217 of 260 (83.46) is 83 %, not the
    // 84 % that rounding the one-decimal 83.5 again would give.
    for (const auto& g : groups)
        v.rows.push_back({g.name, g.enrolled, g.capacity, percent_text(QString::number(g.whole_rate()))});
    return v;
}

View attendance_view(const std::vector<stats::GroupAttendance>& groups) {
    View v = bars(QString::fromLatin1(theme::SUCCESS), 100.0, QStringLiteral(" %"));
    for (const auto& g : groups) {
        v.labels << g.name;
        v.values.push_back(static_cast<double>(g.rate));
    }
    v.summary = i18n::tr("statistics.attendance_line", {{"n", static_cast<long long>(groups.size())}});
    v.headers << i18n::tr("groups.name");
    for (const QString& status : services::attendance::STATUSES)
        v.headers << i18n::tr(QStringLiteral("attendance.") + status);
    v.headers << i18n::tr("statistics.rate");
    for (const auto& g : groups) {
        // The cells must follow the headers: name, one count per status, then the rate. Both loops
        // walk STATUSES, so a status added there gets its title and its cell together.
        std::vector<i18n::Value> row{g.name};
        for (const QString& status : services::attendance::STATUSES) row.emplace_back(g.count(status));
        row.emplace_back(percent_text(QString::number(g.rate)));
        v.rows.push_back(std::move(row));
    }
    return v;
}

// Sets neither labels nor values: the ring card draws from the copy of the series kept in
// v.finance. The table is built from the same series, one row per month.
View finance_view(const stats::MonthlyFinance& finance) {
    View v;
    v.chart = ChartKind::FinanceRing;
    v.finance = finance;
    v.summary = i18n::tr("statistics.finance_line", {{"receipts", fmt_money(finance.total_receipts())},
                                                     {"outflows", fmt_money(finance.total_outflows())},
                                                     {"balance", fmt_money(finance.total_balance())}});
    v.headers =
        i18n::tr_all({"finance.month", "statistics.billed", "dashboard.series_receipts",
                      "dashboard.series_expenses", "statistics.balance", "statistics.outstanding_now"});
    const auto at = &stats::MonthlyFinance::at;
    for (std::size_t i = 0; i < static_cast<std::size_t>(finance.months.size()); ++i)
        v.rows.push_back({i18n::ltr(finance.months.at(static_cast<qsizetype>(i))),
                          fmt_money(at(finance.billed, i)), fmt_money(at(finance.receipts, i)),
                          fmt_money(at(finance.outflows, i)), fmt_money(finance.balance(i)),
                          fmt_money(at(finance.outstanding, i))});
    return v;
}

View receipts_view(const std::map<QString, Total>& amounts) {
    std::vector<std::pair<QString, Total>> entries(amounts.begin(), amounts.end());
    // The map hands its entries over in order of code; this puts them in the order of
    // receipts_position. The sort is stable, so codes sharing a position stay in order of code and
    // the slices do not change places between refreshes.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return services::finance::receipts_position(a.first) < services::finance::receipts_position(b.first);
    });
    View v = ring({}, false);
    for (const auto& [code, amount] : entries) {
        v.labels << services::finance::due_category_label(code);
        v.colors << category_color(code);
        // Only the slice's size goes through a double. The table and the total are formatted from
        // the Total amounts themselves.
        v.values.push_back(amount.decimal().to_double());
    }
    v.summary = i18n::tr("statistics.total_money", {{"total", fmt_money(stats::receipts_total(amounts))}});
    v.headers = i18n::tr_all({"finance.category", "finance.amount"});
    // Row i pairs label i with entry i, which holds because the labels were appended in the sorted
    // order of entries.
    for (qsizetype i = 0; i < v.labels.size(); ++i)
        v.rows.push_back({v.labels.at(i), fmt_money(entries[static_cast<std::size_t>(i)].second)});
    return v;
}

View transport_view(const stats::TransportUsage& usage) {
    View v = ring(transport_colors(), true);
    v.labels = i18n::tr_all({"statistics.with_transport", "statistics.without_transport"});
    // Counted by the service, not n - t: a transported student may be archived, so t can exceed n.
    v.values = {static_cast<double>(usage.transported), static_cast<double>(usage.without_transport)};
    // n is the number of active students; with archived ones among the transported, the two slices
    // need not add up to it.
    v.summary = i18n::tr("statistics.transport_line", {{"t", usage.transported}, {"n", usage.active}});
    v.headers = i18n::tr_all({"statistics.col_transport", "statistics.count"});
    v.rows = {{v.labels.at(0), usage.transported}, {v.labels.at(1), usage.without_transport}};
    return v;
}

View read_view(db::Session& s, const QString& code, std::optional<std::int64_t> year, const QDate& start,
               const QDate& end) {
    // The statistics without a year never look at y, so the 0 put in for a missing year reaches no
    // query of theirs.
    const std::int64_t y = year.value_or(0);
    if (code == QLatin1String("by_level")) return count_view(code, stats::enrolment_by_level(s, y));
    if (code == QLatin1String("by_subject")) return count_view(code, stats::enrolment_by_subject(s, y));
    if (code == QLatin1String("by_district")) return count_view(code, stats::enrolment_by_district(s));
    if (code == QLatin1String("gender")) return gender_view(stats::gender_split(s));
    if (code == QLatin1String("group_fill")) return fill_view(stats::group_fill(s, y));
    if (code == QLatin1String("attendance"))
        return attendance_view(stats::attendance_by_group(s, start, end));
    if (code == QLatin1String("finance")) return finance_view(stats::monthly_finance(s, y));
    if (code == QLatin1String("receipts_cat")) return receipts_view(stats::receipts_by_category(s, y));
    // Transport is reached without testing its code, so a new statistic needs its branch above
    // this line or it would show transport figures.
    return transport_view(stats::transport_usage(s));
}

View empty_view(const QString& code) {
    if (code == QLatin1String("gender")) return gender_view({});
    if (code == QLatin1String("group_fill")) return fill_view({});
    if (code == QLatin1String("attendance")) return attendance_view({});
    if (code == QLatin1String("finance")) return finance_view({});
    if (code == QLatin1String("receipts_cat")) return receipts_view({});
    if (code == QLatin1String("transport")) return transport_view({});
    // The three "by_" codes end here, the code still choosing the first column's title. A new
    // statistic with another layout needs a branch above, as in read_view.
    return count_view(code, {});
}

}  // namespace darsova::ui::statistics
