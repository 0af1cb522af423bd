// The chart's number texts, its scale bound and what each setter stores.
#include <gtest/gtest.h>

#include <QApplication>

#include "chart_support.h"
#include "darsova/ui/components/chart_model.h"
#include "darsova/ui/components/charts.h"

namespace {

using namespace darsova::ui::components;
using namespace darsova::ui::components::charts;

// Whole values take no decimals and others take two. That choice precedes rounding: 999.999 is not
// whole, so it becomes 1 000,00 with its decimals kept, and the carry opens a new group.
TEST(ChartNumbers, CompactNumberWritesTheFullValueGroupedByThree) {
    const struct {
        double v;
        const char* text;
    } cases[] = {
        {1250000, "1 250 000"}, {12500, "12 500"}, {12500.0, "12 500"},      {12500.5, "12 500,50"},
        {-300, "-300"},         {0, "0"},          {-1234.567, "-1 234,57"}, {999.999, "1 000,00"},
        {0.5, "0,50"},          {100, "100"},      {1000, "1 000"},          {-1000000, "-1 000 000"},
    };
    for (const auto& c : cases) EXPECT_EQ(compact_number(c.v), QString::fromUtf8(c.text)) << c.v;
}

// The bounds seen here are 1, 2, 2.5 or 5 times a power of ten. A value already on a bound keeps
// it (25 gives 25) while 26 moves up to 50. Zero and negative values give 1, so the scale never
// has zero height.
TEST(ChartNumbers, NiceMaxIsTheFirstRoundBoundReachingTheValue) {
    const struct {
        double v, top;
    } cases[] = {{0, 1},    {-5, 1},    {7, 10},    {20, 20},     {25, 25},   {26, 50},
                 {99, 100}, {100, 100}, {101, 200}, {4500, 5000}, {0.3, 0.5}, {1, 1}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(nice_max(c.v), c.top) << c.v;
}

// A tie goes to the even neighbour: 12.5 gives 12 but 13.5 gives 14, and 1 of 8 is again 12.5, so
// 12. These halves are exact in binary, so the ties are real. Away from a tie it is the nearest
// whole: 255 of 256 is 99.6, so 100. The text carries no percent sign.
TEST(ChartNumbers, SharesRoundHalvesToEven) {
    const struct {
        double v, total;
        const char* pct;
    } cases[] = {{12.5, 100, "12"}, {13.5, 100, "14"}, {87.5, 100, "88"}, {1, 256, "0"},
                 {255, 256, "100"}, {-1, 4, "-25"},    {1, 8, "12"}};
    for (const auto& c : cases) EXPECT_EQ(percent_of(c.v, c.total), QString::fromLatin1(c.pct)) << c.v;
}

TEST(ChartSetters, ANewWidgetShowsTheEmptyKind) {
    ChartWidget w;
    EXPECT_EQ(w.state().kind, Kind::Empty);
    EXPECT_TRUE(w.state().title.isEmpty());
    EXPECT_TRUE(w.state().message.isEmpty());
    EXPECT_EQ(w.minimumHeight(), 250);
    EXPECT_EQ(w.minimumWidth(), 260);
    // Without tracking, Qt sends moves only while a button is held, and hovering would show
    // nothing.
    EXPECT_TRUE(w.hasMouseTracking());
    EXPECT_FALSE(w.hover());
    EXPECT_FALSE(w.ring().geom);
}

// Each setter replaces the whole state, whatever was shown before (a ring here).
TEST(ChartSetters, EachSetterStoresItsKindAndReplacesTheWholeState) {
    struct Case {
        const char* what;
        std::function<void(ChartWidget&)> set;
        Kind kind;
        qsizetype labels;
        size_t series;
        std::optional<double> vmax;
        QString suffix;
        QString message;
    };
    const QString t = QStringLiteral("T");
    // An empty bar chart still holds one series, with no values, whereas a message holds none. The
    // rate case passes 120 with a bound of 100 and expects 100 back: the bound is stored as given,
    // not stretched to the data.
    const std::vector<Case> cases = {
        {"bar, defaults",
         [&](ChartWidget& w) {
             w.set_bar(t, {"a", "b"}, {1, 2});
         },
         Kind::Bar,
         2,
         1,
         std::nullopt,
         {},
         {}},
        {"hbar rate",
         [&](ChartWidget& w) { w.set_hbar(t, {"a"}, {120}, "#1E8449", 100, " %"); },
         Kind::HBar,
         1,
         1,
         100.0,
         " %",
         {}},
        {"hbar without data stays hbar",
         [&](ChartWidget& w) { w.set_hbar(t, {}, {}); },
         Kind::HBar,
         0,
         1,
         std::nullopt,
         {},
         {}},
        {"lines",
         [&](ChartWidget& w) {
             w.set_lines(t, {"1", "2"}, {{"x", {1, 2}, "#000000"}, {"y", {3, 4}, "#111111", true}});
         },
         Kind::Lines,
         2,
         2,
         std::nullopt,
         {},
         {}},
        {"ring of zeros stays a ring",
         [&](ChartWidget& w) {
             w.set_pie(t, {"a", "b"}, {0, 0});
         },
         Kind::Pie,
         2,
         1,
         std::nullopt,
         {},
         {}},
        {"message",
         [&](ChartWidget& w) { w.set_message(t, QStringLiteral("rien")); },
         Kind::Empty,
         0,
         0,
         std::nullopt,
         {},
         QStringLiteral("rien")},
    };
    for (const auto& c : cases) {
        ChartWidget w;
        // Three labels, a count no case expects, so labels left over from the ring would show up
        // as a mismatch.
        w.set_pie(QStringLiteral("before"), {"p", "q", "r"}, {1, 2, 3});
        c.set(w);
        const State& s = w.state();
        EXPECT_EQ(s.kind, c.kind) << c.what;
        EXPECT_EQ(s.title, t) << c.what;
        EXPECT_EQ(s.labels.size(), c.labels) << c.what;
        EXPECT_EQ(s.series.size(), c.series) << c.what;
        EXPECT_EQ(s.vmax, c.vmax) << c.what;
        EXPECT_EQ(s.suffix, c.suffix) << c.what;
        EXPECT_EQ(s.message, c.message) << c.what;
        // Only the bar kinds are indexed here, since the message case has no series and element 0
        // would be out of range. A bar series takes the chart's title as its name.
        if (c.kind == Kind::Bar || c.kind == Kind::HBar) {
            EXPECT_EQ(s.series[0].name, t) << c.what;
            EXPECT_FALSE(s.series[0].colors) << c.what;
        }
    }
}

TEST(ChartSetters, BarsTakeTheAccentColourUnlessGivenOne) {
    ChartWidget w;
    w.set_bar(QStringLiteral("T"), {"a"}, {1});
    EXPECT_EQ(w.state().series[0].color, QStringLiteral("#2563A8"));
    w.set_hbar(QStringLiteral("T"), {"a"}, {1}, QStringLiteral("#1E8449"));
    EXPECT_EQ(w.state().series[0].color, QStringLiteral("#1E8449"));
    EXPECT_EQ(w.state().series[0].values, std::vector<double>{1});
}

TEST(ChartSetters, TheRingTakesThePaletteWhenGivenNoColours) {
    const QStringList own = {"#10B981", "#EF4444", "#F59E0B"};
    const struct {
        QStringList given;
        QString first;
        QStringList stored;
    } cases[] = {{{}, "#2563EB", PALETTE}, {own, "#10B981", own}};
    // With no colours given, the whole palette is stored, all eight entries for three slices, not
    // cut to the number of slices. In both cases the series' single colour is the first of its
    // list.
    for (const auto& c : cases) {
        ChartWidget w;
        w.set_pie(QStringLiteral("T"), {"a", "b", "c"}, {1, 2, 3}, c.given, true, false);
        const Series& s = w.state().series.at(0);
        EXPECT_EQ(s.color, c.first);
        EXPECT_EQ(s.colors, c.stored);
        // The two flags are passed with opposite values, so swapping them on the way to the series
        // would fail.
        EXPECT_EQ(s.counts, true);
        EXPECT_EQ(s.slice_pct, false);
    }
    // Compares addresses: both names must refer to one list, not to two equal copies.
    EXPECT_EQ(&PALETTE, &PIE_PALETTE);
    EXPECT_EQ(PIE_PALETTE.size(), 8);
}

TEST(ChartSetters, DirectionFollowsTheApplication) {
    // Built before the language changes, so the widget has to follow the application's current
    // direction, not one fixed at construction.
    ChartWidget w;
    EXPECT_FALSE(w.rtl());
    {
        darsova::testing::InterfaceLanguage arabic(QStringLiteral("ar"));
        EXPECT_TRUE(w.rtl());
    }
    // The inner block has ended by now, and its destructor has put the application back to left to
    // right.
    EXPECT_FALSE(w.rtl());
}

}  // namespace
