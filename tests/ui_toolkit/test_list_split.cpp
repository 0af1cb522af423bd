// Two lists stacked one over the other: each gets the rows it needs up to its share of the height,
// the master its rows first; a line the user dragged keeps the share given, at every height and
// in the next window, read back from the settings of the test's own database.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QSplitter>
#include <QVBoxLayout>
#include <memory>

#include "darsova/services/settings/screen_layout.h"
#include "darsova/services/settings/settings.h"
#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/list_split.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/theme.h"
#include "support/test_database.h"
#include "toolkit_support.h"

namespace {

using namespace darsova;
using namespace darsova::ui::components;
using darsova::testing::settle;

TEST(ToolkitListSplit, EachGetsWhatItNeedsUpToItsShareTheMasterFirst) {
    struct Case {
        const char* what;
        int total, master_need, detail_need, master_share, detail_share;
        int master;
    };
    const Case cases[] = {
        {"both fit: the master its rows, the detail the rest", 600, 200, 150, 1, 1, 200},
        {"a long master beside an empty detail", 600, 500, 150, 1, 1, 450},
        {"both long: their shares", 600, 500, 500, 1, 1, 300},
        {"both long, the detail's share twice the master's", 600, 500, 500, 1, 2, 200},
        {"a short master beside a long detail", 600, 120, 900, 1, 1, 120},
        {"a long detail beside a master needing a little more than its share", 600, 330, 900, 1, 1, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [master, detail] =
            split_heights(c.total, c.master_need, c.detail_need, c.master_share, c.detail_share);
        EXPECT_EQ(master, c.master);
        EXPECT_EQ(master + detail, c.total);
    }
}

std::vector<TableRow> rows(int count, const QString& name) {
    std::vector<TableRow> out;
    for (int i = 0; i < count; ++i)
        out.emplace_back(i + 1, std::vector<i18n::Value>{name.arg(i), QString::number(i)});
    return out;
}

// A page of a master list over a detail list, as the transport's groups stand over their pupils.
struct StackedLists {
    explicit StackedLists(AppContext& ctx) {
        auto* layout = new QVBoxLayout(&page);
        splitter = new QSplitter(Qt::Vertical);
        master = new DataTable({QStringLiteral("Groupe"), QStringLiteral("Inscrits")}, splitter);
        detail = new DataTable({QStringLiteral("Élève"), QStringLiteral("Code")}, splitter, false);
        splitter->addWidget(master);
        splitter->addWidget(detail);
        layout->addWidget(splitter);
        new ListSplit(splitter, ctx, QStringLiteral("test_pair"), {master, {master}, 1},
                      {detail, {detail}, 1});
        page.resize(900, 700);
    }
    static int in_sight(const DataTable* list) {
        return list->view()->viewport()->height() / list->view()->verticalHeader()->defaultSectionSize();
    }
    QWidget page;
    QSplitter* splitter = nullptr;
    DataTable* master = nullptr;
    DataTable* detail = nullptr;
};

class ToolkitListSplitPage : public darsova::testing::DatabaseTest {
  protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        qApp->setStyleSheet(ui::theme::QSS());
    }
    void TearDown() override {
        qApp->setStyleSheet(QString());
        DatabaseTest::TearDown();
    }
    std::optional<double> stored() {
        return read(
            [](db::Session& s) { return services::settings::list_split(s, QStringLiteral("test_pair")); });
    }
    AppContext ctx;
    ScriptedPrompts prompts;
};

TEST_F(ToolkitListSplitPage, TheMasterShowsItsRowsUntilTheDetailNeedsItsShare) {
    StackedLists lists(ctx);
    lists.page.show();
    lists.master->set_rows(rows(12, QStringLiteral("Groupe %1")));
    settle();
    // Twelve groups over an empty detail: every group in sight, the detail a few rows still.
    EXPECT_GE(StackedLists::in_sight(lists.master), 12);
    EXPECT_GE(StackedLists::in_sight(lists.detail), 3);
    // A group's thirty pupils: each list its half.
    lists.detail->set_rows(rows(30, QStringLiteral("Élève %1")));
    settle();
    EXPECT_GE(StackedLists::in_sight(lists.detail), 7);
    EXPECT_GE(StackedLists::in_sight(lists.master), 7);
    EXPECT_LE(std::abs(lists.master->height() - lists.detail->height()), 2);
    EXPECT_FALSE(stored());  // nothing was dragged, nothing is remembered
    EXPECT_TRUE(prompts.calls().empty());
}

// What is stored is read within the bounds a drag is saved in: a share written by hand, or by
// another build, never hides one of the lists; what is not a share leaves the split to the rows.
TEST_F(ToolkitListSplitPage, AStoredShareIsReadWithinTheBoundsADragIsSavedIn) {
    struct Case {
        const char* stored;
        std::optional<double> read;
    };
    const Case cases[] = {
        {"0.3", 0.3},           {"0.001", 0.05},       {"0.999", 0.95},
        {"0", std::nullopt},    {"1", std::nullopt},   {"1.5", std::nullopt},
        {"-0.2", std::nullopt}, {"nan", std::nullopt}, {"moitié", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        write([&](db::Session& s) {
            services::settings::store_setting(s, QStringLiteral("ecran.partage.test_pair"),
                                              QString::fromUtf8(c.stored));
        });
        const auto share = stored();
        ASSERT_EQ(share.has_value(), c.read.has_value());
        if (share) {
            EXPECT_NEAR(*share, *c.read, 1e-9);
        }
    }
}

TEST_F(ToolkitListSplitPage, ADraggedLineIsKeptAndRememberedForTheNextWindow) {
    {
        StackedLists lists(ctx);
        lists.page.show();
        lists.master->set_rows(rows(12, QStringLiteral("Groupe %1")));
        settle();
        // The user drags the line a quarter of the way down.
        const int total = lists.splitter->sizes()[0] + lists.splitter->sizes()[1];
        lists.splitter->setSizes({total / 4, total - total / 4});
        emit lists.splitter->splitterMoved(total / 4, 1);
        // Another fill and another height keep the user's share.
        lists.detail->set_rows(rows(3, QStringLiteral("Élève %1")));
        lists.page.resize(900, 800);
        settle();
        const int now = lists.splitter->sizes()[0] + lists.splitter->sizes()[1];
        EXPECT_NEAR(lists.splitter->sizes()[0], now / 4, 2);
        QElapsedTimer waited;
        waited.start();
        while (!stored() && waited.elapsed() < 3000) settle();
        ASSERT_TRUE(stored());
        EXPECT_NEAR(*stored(), 0.25, 0.01);
    }
    StackedLists again(ctx);
    again.page.show();
    again.master->set_rows(rows(12, QStringLiteral("Groupe %1")));
    settle();
    const int total = again.splitter->sizes()[0] + again.splitter->sizes()[1];
    EXPECT_NEAR(again.splitter->sizes()[0], total / 4, 2);
    EXPECT_TRUE(prompts.calls().empty());
}

}  // namespace
