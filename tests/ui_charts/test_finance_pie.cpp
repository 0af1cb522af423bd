// The finance ring card: its month filter, the amounts it hands the ring, and the choice of month
// kept across refreshes.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>

#include "chart_support.h"
#include "darsova/i18n/translation.h"
#include "darsova/ui/components/charts.h"
#include "darsova/ui/components/finance_pie.h"
#include "support/screens/named_child.h"

namespace {

using namespace darsova::ui::components;
using darsova::Decimal;
using darsova::i18n::tr;

// Each whole number becomes a Money of that many units, so the 100 given here comes back from the
// ring as 100.0.
std::vector<darsova::Total> amounts(std::initializer_list<int> v) {
    std::vector<darsova::Total> out;
    for (const int whole : v) out.push_back(darsova::Money(whole));
    return out;
}

// The card's widgets, found by name (the card keeps them to itself).
QComboBox* month_of(const FinancePieCard& card) {
    return darsova::testing::child<QComboBox>(card, "finance_pie_month");
}
ChartWidget* chart_of(const FinancePieCard& card) {
    return darsova::testing::child<ChartWidget>(card, "finance_pie_chart");
}

QStringList entries(const QComboBox* combo) {
    QStringList out;
    for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
    return out;
}

TEST(FinancePieCard, BuiltEmpty) {
    FinancePieCard card(320);
    EXPECT_EQ(chart_of(card)->minimumHeight(), 320);
    // Before its first set_data the list lacks even the all-months entry; after a set_data with no
    // months it has that one entry.
    EXPECT_EQ(month_of(card)->count(), 0);
    EXPECT_EQ(month_of(card)->minimumWidth(), 120);
    EXPECT_EQ(darsova::testing::child<QLabel>(card, "finance_pie_month_label")->text(), tr("finance.month"));
    EXPECT_EQ(chart_of(card)->state().kind, charts::Kind::Empty);
}

TEST(FinancePieCard, TheRingShowsTheTotalsOrTheMonthChosen) {
    FinancePieCard card;
    // Receipts add up to 600 and expenses to 150. The outstanding amounts are built from mantissa
    // and scale: 1005 with 2 decimals is 10.05, 2010 is 20.10, and with a zero third month they
    // total 30.15.
    card.set_data({"2024-09", "2024-10", "2024-11"}, amounts({100, 200, 300}), amounts({40, 50, 60}),
                  {darsova::Money::of(Decimal::from_mantissa(1005, 2)),
                   darsova::Money::of(Decimal::from_mantissa(2010, 2)), darsova::Money()});
    EXPECT_EQ(entries(month_of(card)), (QStringList{tr("common.all"), "09/24", "10/24", "11/24"}));
    EXPECT_EQ(month_of(card)->itemData(2).toString(), QStringLiteral("2024-10"));
    // The all-months entry carries no key, which sets it apart from the months; it also shifts
    // them by one, so month i of the data sits at entry i + 1.
    EXPECT_FALSE(month_of(card)->itemData(0).isValid());

    const auto& s = chart_of(card)->state();
    EXPECT_EQ(s.kind, charts::Kind::Pie);
    EXPECT_EQ(s.title, tr("dashboard.chart_finance"));
    EXPECT_EQ(s.labels, (QStringList{tr("dashboard.series_receipts"), tr("dashboard.series_expenses"),
                                     tr("statistics.outstanding_now")}));
    EXPECT_EQ(s.series[0].values, (std::vector<double>{600, 150, 30.15}));
    EXPECT_EQ(s.series[0].colors, (QStringList{"#10B981", "#EF4444", "#F59E0B"}));
    EXPECT_EQ(s.series[0].counts, false);
    EXPECT_EQ(s.series[0].slice_pct, false);

    // Entry 2 is 2024-10, the second month, hence 200, 50 and 20.10. Changing the index must be
    // enough to redraw the ring, with no new set_data.
    month_of(card)->setCurrentIndex(2);
    EXPECT_EQ(chart_of(card)->state().series[0].values, (std::vector<double>{200, 50, 20.10}));
}

TEST(FinancePieCard, TheChosenMonthIsKeptByItsKey) {
    // Entry 1 is 2024-09 before the refresh. In the first case that key becomes the second month,
    // so entry 2 and its 7 are expected; keeping the bare index would show 2024-08 and 6. In the
    // second case the key is gone and the ring returns to 6 + 7 + 8 = 21.
    const struct {
        const char* what;
        int chosen;  // entry chosen before the refresh
        QStringList months;
        int kept;  // entry current after it
        std::vector<double> shown;
    } cases[] = {
        {"still there, elsewhere", 1, {"2024-08", "2024-09", "2024-10"}, 2, {7, 0, 0}},
        {"gone: back to the totals", 1, {"2024-10", "2024-11", "2024-12"}, 0, {21, 0, 0}},
        {"the totals stay the totals", 0, {"2024-10", "2024-11", "2024-12"}, 0, {21, 0, 0}},
    };
    for (const auto& c : cases) {
        FinancePieCard card;
        card.set_data({"2024-09", "2024-10"}, amounts({1, 2}), amounts({0, 0}), amounts({0, 0}));
        month_of(card)->setCurrentIndex(c.chosen);
        int changes = 0;
        // Connected after the choice above, so the count covers the refresh alone. The list is
        // refilled and its index may move from 1 to 2 or 0, yet a listener must hear nothing.
        QObject::connect(month_of(card), &QComboBox::currentIndexChanged, &card, [&] { ++changes; });
        card.set_data(c.months, amounts({6, 7, 8}), amounts({0, 0, 0}), amounts({0, 0, 0}));
        EXPECT_EQ(changes, 0) << c.what;
        EXPECT_EQ(month_of(card)->currentIndex(), c.kept) << c.what;
        // As no signal announces the move, the ring's amounts are checked too: the card has to
        // redraw them for the entry it kept.
        EXPECT_EQ(chart_of(card)->state().series[0].values, c.shown) << c.what;
    }
}

// No months: only the all-months entry and three zero amounts (an empty grey ring); a series
// shorter than the months counts nothing for the months it lacks.
TEST(FinancePieCard, MissingAmountsCountZero) {
    FinancePieCard card;
    card.set_data({}, {}, {}, {});
    EXPECT_EQ(entries(month_of(card)), QStringList{tr("common.all")});
    EXPECT_EQ(chart_of(card)->state().series[0].values, (std::vector<double>{0, 0, 0}));

    // Expenses stop after the first month and outstanding has none, so the second month reads 6,
    // 0, 0.
    card.set_data({"2024-09", "2024-10"}, amounts({5, 6}), amounts({1}), {});
    month_of(card)->setCurrentIndex(2);
    EXPECT_EQ(chart_of(card)->state().series[0].values, (std::vector<double>{6, 0, 0}));
}

}  // namespace
