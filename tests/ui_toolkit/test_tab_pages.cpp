// A page of tabs reads only the tab in front: on its refresh and when another tab comes to the
// front; a tab that is not a page (a placeholder) is passed over.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTabWidget>

#include "darsova/ui/components/tab_pages.h"
#include "darsova/ui/page.h"
#include "toolkit_support.h"

namespace {

using namespace darsova::ui;

class CountingTab : public QWidget, public Page {
  public:
    void refresh() override { ++reads; }
    bool auto_refresh() const override { return !typing; }
    int reads = 0;
    bool typing = false;
};

TEST(ToolkitTabPages, OnlyTheTabInFrontIsRead) {
    QWidget page;
    QTabWidget tabs(&page);
    auto* first = new CountingTab;
    auto* second = new CountingTab;
    tabs.addTab(first, QStringLiteral("1"));
    tabs.addTab(second, QStringLiteral("2"));
    tabs.addTab(new QLabel(QStringLiteral("bientôt")), QStringLiteral("3"));
    components::follow_tabs(&page, &tabs);
    EXPECT_EQ(first->reads + second->reads, 0) << "adding the tabs reads nothing";

    components::refresh_current_tab(&tabs);
    EXPECT_EQ(first->reads, 1);
    EXPECT_EQ(second->reads, 0);

    tabs.setCurrentIndex(1);
    EXPECT_EQ(first->reads, 1);
    EXPECT_EQ(second->reads, 1);

    tabs.setCurrentIndex(2);
    components::refresh_current_tab(&tabs);
    EXPECT_EQ(components::current_tab(&tabs), nullptr);
    EXPECT_TRUE(components::current_tab_auto_refresh(&tabs));
    EXPECT_EQ(first->reads + second->reads, 2);

    tabs.setCurrentIndex(1);
    second->typing = true;
    EXPECT_FALSE(components::current_tab_auto_refresh(&tabs));
}

}  // namespace
