// The transport page: its tabs in order, the stand-ins of the screens not in this build, and
// reads only for the tab in front.
#include <gtest/gtest.h>

#include "darsova/ui/modules/drivers/drivers_tab.h"
#include "darsova/ui/modules/transport/groups_tab.h"
#include "darsova/ui/modules/transport/transport_page.h"
#include "groups_support.h"
#include "groups_view.h"
#include "support/statement_count.h"
#include "transport_view.h"

namespace darsova::testing::groups_ui {
namespace {

using ui::transport::TransportPage;

class TransportPageTest : public GroupsScreenTest {};

TEST_F(TransportPageTest, TabsInOrderAndOnlyTheTabInFrontIsRead) {
    ScriptedPrompts prompts;
    transport_group(district_a);
    auto ctx = context();
    EXPECT_EQ(statements_run([&] { TransportPage built(ctx); }), 0);  // built without reading

    TransportPage page(ctx);
    const auto view = transport_view(page);
    const QStringList titles =
        i18n::tr_all({"transport.tab_groups", "transport.tab_drivers", "transport.tab_vehicles",
                      "transport.tab_alerts", "transport.tab_circuits"});
    ASSERT_EQ(view.tabs->count(), titles.size());
    for (int i = 0; i < titles.size(); ++i) EXPECT_EQ(view.tabs->tabText(i), titles[i]);
    // A stand-in keeps its place, disabled; a screen of this build is enabled.
    for (QWidget* tab : {view.vehicles_tab, view.alerts_tab, view.circuits_tab}) {
        const int index = view.tabs->indexOf(tab);
        if (page.content<QWidget>(tab)) continue;  // replaced by its screen
        EXPECT_FALSE(view.tabs->isTabEnabled(index));
        EXPECT_EQ(view.tabs->tabToolTip(index), i18n::tr("common.module_pending"));
    }

    page.refresh();
    ASSERT_NE(page.groups(), nullptr);
    EXPECT_EQ(groups_tab_view(*page.groups()).table->rows_for_export().second.size(), 1u);
    EXPECT_FALSE(view.drivers_tab->built());
    // Bringing the drivers tab forward builds and reads it, and leaves the groups as they were.
    const int on_switch = statements_run([&] { view.tabs->setCurrentWidget(view.drivers_tab); });
    EXPECT_GT(on_switch, 0);
    EXPECT_TRUE(view.drivers_tab->built());
    EXPECT_EQ(prompts.count(PromptKind::Critical), 0);
}

// The first visit reads what one refresh reads, and a reload reads a fixed number of statements
// whatever the number of students.
TEST_F(TransportPageTest, ReloadsReadAFixedNumberOfStatements) {
    ScriptedPrompts prompts;
    const Id group = transport_group(district_a);
    pupil(district_a, QStringLiteral("AZIZ"), true);
    auto ctx = context();
    TransportPage page(ctx);
    const int first = statements_run([&] { page.refresh(); });
    EXPECT_GT(first, 0);
    EXPECT_EQ(statements_run([&] { page.refresh(); }), first);
    groups_tab_view(*page.groups()).table->select_id(group);
    const int with_students = statements_run([&] { page.refresh(); });
    for (int i = 0; i < 5; ++i) enroll(pupil(district_a, QStringLiteral("BENNANI"), true), group);
    EXPECT_EQ(statements_run([&] { page.refresh(); }), with_students);
    EXPECT_EQ(groups_tab_view(*page.groups()).students->rows_for_export().second.size(), 6u);
}

}  // namespace
}  // namespace darsova::testing::groups_ui
