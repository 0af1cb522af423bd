// The settings page: five tabs in order with the centre in front, only the tab in front read, its
// note, and its navigation entry.
#include <gtest/gtest.h>

#include <QLabel>
#include <memory>

#include "darsova/i18n/translation.h"
#include "darsova/ui/components/lazy_tab.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/modules/settings/settings_page.h"
#include "darsova/ui/page_registry.h"
#include "settings_support.h"
#include "settings_view.h"
#include "support/actors.h"

namespace darsova::testing::settings_ui {
namespace {

using i18n::tr;
using ui::components::LazyTab;
using ui::components::ScriptedPrompts;
using ui::settings::SettingsPage;

class SettingsPageTest : public SettingsScreenTest {};

TEST_F(SettingsPageTest, FiveTabsInOrderWithTheCentreInFront) {
    ScriptedPrompts prompts;
    auto ctx = viewer();
    SettingsPage page(ctx);
    const auto v = settings_view(page);
    ASSERT_EQ(v.tabs->count(), 5);
    const char* titles[] = {"settings.tab_centre", "settings.tab_currency", "settings.tab_payments",
                            "settings.tab_alerts", "settings.tab_backup"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(v.tabs->tabText(i), tr(titles[i])) << i;
    const QWidget* in_order[] = {v.centre, v.currency, v.payments, v.alerts, v.backup};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(v.tabs->widget(i), in_order[i]) << i;
    EXPECT_EQ(v.tabs->currentWidget(), v.centre);
    EXPECT_EQ(page.objectName(), QStringLiteral("Page"));

    const auto notes = page.findChildren<QLabel*>(QStringLiteral("Muted"), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes[0]->text(), tr("settings.pedagogy_note", {{"page", tr("nav.pedagogy")}}));
    EXPECT_FALSE(notes[0]->wordWrap());

    const auto factories = ui::page_factories();
    ASSERT_TRUE(factories.count(QStringLiteral("settings")));
    std::unique_ptr<QWidget> built(factories.at(QStringLiteral("settings"))(ctx));
    EXPECT_NE(dynamic_cast<SettingsPage*>(built.get()), nullptr);
    EXPECT_TRUE(prompts.calls().empty());
}

// The note sends the user to the page under the name the menu gives it, in both languages.
TEST_F(SettingsPageTest, TheNoteNamesThePedagogyPageAsTheMenuDoes) {
    ScriptedPrompts prompts;
    auto ctx = viewer();
    for (const char* lang : {"fr", "ar"}) {
        i18n::set_language(lang);
        SettingsPage page(ctx);
        const auto notes = page.findChildren<QLabel*>(QStringLiteral("Muted"), Qt::FindDirectChildrenOnly);
        ASSERT_EQ(notes.size(), 1);
        EXPECT_TRUE(notes[0]->text().contains(tr("nav.pedagogy")))
            << lang << " " << notes[0]->text().toStdString();
    }
    i18n::set_language("fr");
}

// Building the page reads nothing; the tab in front is built and read on refresh, another tab only
// once it comes to the front.
TEST_F(SettingsPageTest, OnlyTheTabInFrontIsBuiltAndRead) {
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    SettingsPage page(ctx);
    QTabWidget* tabs = settings_view(page).tabs;
    std::vector<LazyTab*> lazy;
    for (int i = 0; i < tabs->count(); ++i)
        if (auto* t = dynamic_cast<LazyTab*>(tabs->widget(i))) lazy.push_back(t);
    for (auto* t : lazy) EXPECT_FALSE(t->built());
    page.refresh();
    for (auto* t : lazy) EXPECT_EQ(t->built(), t == tabs->currentWidget());
    for (int i = 0; i < tabs->count(); ++i) {
        if (!tabs->isTabEnabled(i)) continue;
        tabs->setCurrentIndex(i);
        if (auto* t = dynamic_cast<LazyTab*>(tabs->widget(i))) {
            EXPECT_TRUE(t->built()) << i;
        }
    }
    EXPECT_TRUE(prompts.calls().empty());
}

}  // namespace
}  // namespace darsova::testing::settings_ui
