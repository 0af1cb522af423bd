// What each statistic shows from the figures its service returned: shares, rates rounded once,
// the transport slices, the order and colours of the categories, the monthly balance.
#include <gtest/gtest.h>

#include "darsova/i18n/bidi.h"
#include "darsova/services/statistics/rates.h"
#include "darsova/ui/modules/statistics/statistics_catalog.h"
#include "darsova/ui/modules/statistics/statistics_views.h"
#include "support/screens/screen_app.h"

namespace darsova::testing {
namespace {

namespace sv = ui::statistics;
namespace stats = services::statistics;

// A shown text without direction marks, its no-break spaces as plain ones.
QString plain(const QString& text) {
    // Expected texts in these tests are typed with ordinary spaces, while a shown number may carry
    // U+00A0 or U+202F, for example before the percent sign or between thousands. Both are folded
    // here, so "1 630,40" matches whichever of them was used.
    QString out = i18n::strip_bidi(text);
    out.replace(QChar(0x00A0), QLatin1Char(' ')).replace(QChar(0x202F), QLatin1Char(' '));
    return out;
}

// The table as plain texts.
std::vector<QStringList> cells(const sv::View& v) {
    std::vector<QStringList> out;
    for (const auto& row : v.rows) {
        QStringList texts;
        // A cell without a value becomes an empty text instead of being skipped, so later columns
        // keep their index.
        for (const auto& cell : row) texts << plain(cell.is_none() ? QString() : cell.text());
        out.push_back(texts);
    }
    return out;
}

// The tie cases fix the rounding rule. 1 of 16 is 6.25 %, which goes to the even 6.2, and 15 of 16
// is 93.75 %, which goes to 93.8; rounding halves up would show 6.3. An empty list still gives
// three headers and a total of 0, with no division by that total.
TEST(StatisticsViews, CountSharesToOneDecimalHalfToEven) {
    const struct {
        std::vector<stats::LabelCount> rows;
        std::vector<QStringList> table;
        const char* summary;
    } cases[] = {
        {{{"1AC", 1}, {"2AC", 2}}, {{"1AC", "1", "33.3 %"}, {"2AC", "2", "66.7 %"}}, "Total : 3"},
        {{{"A", 1}, {"B", 15}}, {{"A", "1", "6.2 %"}, {"B", "15", "93.8 %"}}, "Total : 16"},
        {{}, {}, "Total : 0"},
    };
    for (const auto& c : cases) {
        const auto v = sv::count_view("by_level", c.rows);
        EXPECT_EQ(cells(v), c.table);
        EXPECT_EQ(plain(v.summary), QString::fromUtf8(c.summary));
        EXPECT_EQ(v.headers.size(), 3);
        EXPECT_EQ(v.headers.back(), QStringLiteral("%"));
        EXPECT_EQ(v.labels.size(), static_cast<qsizetype>(c.rows.size()));
    }
}

TEST(StatisticsViews, GroupFillRoundsOnceAndCountsFullGroups) {
    const auto group = [](const char* name, long long enrolled, long long capacity) {
        stats::GroupFill g;
        g.name = name;
        g.enrolled = enrolled;
        g.capacity = capacity;
        // The rate is built from whole tenths of a percent, so it is already rounded once: 217 of
        // 260 becomes 835 tenths, then 83.5. The view therefore has to work out its whole percent
        // from the two counts.
        g.rate = static_cast<double>(stats::percent_tenths(enrolled, capacity)) / 10.0;
        return g;
    };
    // 217 of 260 is 83.46 %: 83 %, where rounding its one-decimal 83.5 again gives 84 %.
    const auto v = sv::fill_view({group("A", 12, 10), group("B", 16, 16), group("C", 217, 260),
                                  group("D", 33, 40), group("E", 167, 200), group("F", 999, 1000)});
    // D and E are exact ties that go to the even side: 33 of 40 is 82.5 % and shows 82 %, 167 of
    // 200 is 83.5 % and shows 84 %. F is 99.9 % and shows 100 % although one place is left.
    EXPECT_EQ(cells(v), (std::vector<QStringList>{{"A", "12", "10", "120 %"},
                                                  {"B", "16", "16", "100 %"},
                                                  {"C", "217", "260", "83 %"},
                                                  {"D", "33", "40", "82 %"},
                                                  {"E", "167", "200", "84 %"},
                                                  {"F", "999", "1000", "100 %"}}));
    // The chart values keep the one-decimal rate while the table shows whole percents. An overfull
    // group keeps its 120 even though the scale's maximum stays at 100.
    EXPECT_EQ(v.values, (std::vector<double>{120.0, 100.0, 83.5, 82.5, 83.5, 99.9}));
    EXPECT_EQ(v.vmax, 100.0);
    // The two full groups are A (12 for 10) and B (16 for 16). F also shows 100 % but is not
    // counted, so fullness must not be read from the rounded percent.
    EXPECT_EQ(plain(v.summary), QStringLiteral("6 groupe(s), dont 2 complet(s)"));
}

TEST(StatisticsViews, TransportSlicesNeverNegative) {
    // An archived student still transported: 3 transported for 2 active, 1 of whom has none.
    const auto v = sv::transport_view({3, 2, 1});
    // Subtracting would give 2 - 3 = -1 for the second slice; the view shows the counted 1
    // instead.
    EXPECT_EQ(v.values, (std::vector<double>{3, 1}));
    EXPECT_EQ(cells(v), (std::vector<QStringList>{{"Avec transport", "3"}, {"Sans transport", "1"}}));
    EXPECT_EQ(v.colors, (QStringList{"#0D9488", "#64748B"}));
    EXPECT_TRUE(v.counts);
    const auto empty = sv::empty_view("transport");
    // Without figures both slices remain, at zero, so the chart keeps its two entries.
    EXPECT_EQ(empty.values, (std::vector<double>{0, 0}));
}

TEST(StatisticsViews, ReceiptCategoriesInTheirOrderAndColours) {
    const auto total = [](const char* t) { return Total::of(Decimal::from_string(t)); };
    // The rows are given out of order on purpose: the view has to put SCOLARITE first, then
    // TRANSPORT, then AUTRE, and keep each amount and colour with its category. The summary adds
    // them up: 1500 + 120.40 + 10 = 1630.40.
    const auto v = sv::receipts_view(
        {{"TRANSPORT", total("120.40")}, {"AUTRE", total("10")}, {"SCOLARITE", total("1500")}});
    EXPECT_EQ(v.labels.size(), 3);
    EXPECT_EQ(v.labels.at(0), QStringLiteral("Scolarité"));
    EXPECT_EQ(v.labels.at(1), QStringLiteral("Transport"));
    EXPECT_EQ(v.colors, (QStringList{"#2563EB", "#8B5CF6", "#64748B"}));
    EXPECT_EQ(v.values, (std::vector<double>{1500.0, 120.40, 10.0}));
    EXPECT_FALSE(v.counts);
    EXPECT_TRUE(plain(v.summary).contains(QStringLiteral("1 630,40")));
}

TEST(StatisticsViews, GenderWithoutStudentsStillTwoRows) {
    const auto v = sv::gender_view({});
    // Both genders keep a row at zero, and the count is part of the label. The noun stays in the
    // singular whatever the count, as "2 Garçon" shows below.
    EXPECT_EQ(cells(v), (std::vector<QStringList>{{"0 Garçon", "0"}, {"0 Fille", "0"}}));
    EXPECT_EQ(v.colors, (QStringList{"#2563EB", "#EC4899"}));
    EXPECT_EQ(sv::count_label(2, "male", "Garçon"), QStringLiteral("2 Garçon"));
}

TEST(StatisticsViews, MonthlyBalanceMayBeNegative) {
    const auto dec = [](const char* t) { return Total::of(Decimal::from_string(t)); };
    // The lists run in parallel, one entry for each month. The balance is the first list of
    // amounts less the second: 500 - 200 = 300 and 100 - 300 = -200. October tells the pairs
    // apart, since the last two lists would give 0 there.
    stats::MonthlyFinance f{{"2024-09", "2024-10"},
                            {dec("500.00"), dec("100.00")},
                            {dec("200.00"), dec("300.00")},
                            {dec("450.00"), dec("0.00")},
                            {dec("150.00"), dec("0.00")}};
    const auto v = sv::finance_view(f);
    const auto rows = cells(v);
    // This has to stop the test on a wrong row count, because rows[1] is indexed below.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].at(0), QStringLiteral("2024-09"));
    EXPECT_EQ(rows[0].at(4), QString::fromUtf8("300,00 DH"));
    EXPECT_EQ(rows[1].at(4), QString::fromUtf8("-200,00 DH"));
    EXPECT_EQ(v.chart, sv::ChartKind::FinanceRing);
}

}  // namespace
}  // namespace darsova::testing
