// The workers page: built without reading, its drivers tab shown only when the centre runs school
// transport and each staff tab only when the centre declared its category; a tab is built when
// first shown and only the tab in front is read.
#include <gtest/gtest.h>

#include "darsova/i18n/translation.h"
#include "darsova/services/settings/settings.h"
#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/modules/drivers/drivers_tab.h"
#include "darsova/ui/modules/staff/staff_manage_tab.h"
#include "darsova/ui/modules/workers/workers_page.h"
#include "support/actors.h"
#include "support/language_scope.h"
#include "support/screens/named_child.h"
#include "support/statement_count.h"
#include "workers_support.h"
#include "workers_view.h"

namespace darsova::testing::workers_ui {
namespace {

using ui::components::PromptKind;
using ui::components::ScriptedPrompts;
using ui::workers::WorkersPage;

class WorkersPageTest : public WorkersScreenTest {
  protected:
    // The titles of the visible tabs, in order.
    static QStringList visible(const WorkersPage& page) {
        QStringList out;
        const auto* tabs = workers_view(page).tabs;
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->isTabVisible(i)) out << tabs->tabText(i);
        return out;
    }
};

TEST_F(WorkersPageTest, DriversTabFollowsTheTransportSwitch) {
    add_driver("ALAMI", "Said", "AB123");
    struct Case {
        std::optional<bool> transport;
        bool visible;
    };
    for (const Case& c : {Case{std::nullopt, false}, Case{false, false}, Case{true, true}}) {
        if (c.transport)
            write([&](db::Session& s) { services::settings::save_transport_choice(s, admin, *c.transport); });
        ScriptedPrompts prompts;
        auto ctx = context(every_permission());
        WorkersPage page(ctx);
        const auto view = workers_view(page);
        EXPECT_FALSE(view.drivers_tab->built());  // building the page reads nothing
        page.refresh();
        EXPECT_EQ(view.tabs->isTabVisible(view.tabs->indexOf(view.drivers_tab)), c.visible);
        EXPECT_EQ(child<ui::components::DataTable>(*page.drivers(), "drivers_table")->model()->rowCount(), 1);
        EXPECT_TRUE(prompts.calls().empty());
    }
}

// Only the categories answered yes get a tab: not answered and answered no both hide it.
TEST_F(WorkersPageTest, StaffTabsFollowTheDeclaredCategories) {
    const auto t = [](const char* key) { return i18n::tr(key); };
    struct Case {
        bool answered;
        bool transport;
        std::set<QString> declared;
        QStringList shown;
    };
    for (const Case& c : {
             Case{false, false, {}, {}},
             Case{true, true, {"SAL_NETTOYAGE"}, {t("workers.tab_drivers"), t("workers.tab_cleaning")}},
             Case{true,
                  false,
                  {"SAL_SECURITE", "SAL_NETTOYAGE", "SAL_ADMIN"},
                  {t("workers.tab_security"), t("workers.tab_cleaning"), t("workers.tab_admin")}},
             Case{true, true, {"SAL_ADMIN"}, {t("workers.tab_drivers"), t("workers.tab_admin")}},
         }) {
        if (c.answered) declare(c.transport, c.declared);
        ScriptedPrompts prompts;
        auto ctx = context(every_permission());
        WorkersPage page(ctx);
        page.refresh();
        EXPECT_EQ(visible(page), c.shown);
        EXPECT_TRUE(prompts.calls().empty());
    }
}

// With neither transport nor staff declared (or the questions unanswered) the page says why and
// where to answer instead of showing a list without tabs.
TEST_F(WorkersPageTest, WithNothingDeclaredANoticeSaysWhyInsteadOfTheTabs) {
    add_driver("ALAMI", "Said", "AB123");
    for (const bool answered : {false, true}) {
        if (answered) declare(true, {});
        ScriptedPrompts prompts;
        auto ctx = context(every_permission());
        WorkersPage page(ctx);
        const auto view = workers_view(page);
        page.refresh();
        EXPECT_EQ(view.notice->isHidden(), answered) << answered;
        EXPECT_EQ(view.tabs->isHidden(), !answered) << answered;
        EXPECT_EQ(view.notice->text(),
                  i18n::tr("workers.nothing_declared") + u' ' + i18n::tr("workers.declare_in_settings"));
        EXPECT_TRUE(prompts.calls().empty());
    }
}

// A user who may not change the centre's settings is not sent to answer its questions there, in
// either language: the notice says who can.
TEST_F(WorkersPageTest, AUserWithoutTheSettingsIsToldWhoCanAnswerNotWhere) {
    auto permissions = every_permission();
    permissions.erase(QStringLiteral("parametres.gerer"));
    for (const char* lang : {"fr", "ar"}) {
        SCOPED_TRACE(lang);
        const CatalogueLanguage speaking(QString::fromLatin1(lang));
        ScriptedPrompts prompts;
        auto ctx = context(permissions);
        WorkersPage page(ctx);
        const auto view = workers_view(page);
        page.refresh();
        EXPECT_EQ(view.notice->text(),
                  i18n::tr("workers.nothing_declared") + u' ' + i18n::tr("workers.declare_by_manager"));
        EXPECT_FALSE(view.notice->text().contains(u'\u2192') || view.notice->text().contains(u'\u2190'))
            << "no way to Settings → Centre";
    }
}

// The acceptance case: cleaning staff only, transport on. The cleaning tab is built and read when
// it comes to the front, the other staff tabs never are; a category switched off later disappears
// in place.
TEST_F(WorkersPageTest, CleaningStaffOnlyShowsDriversAndOneStaffTab) {
    add_driver("ALAMI", "Said", "AB123");
    add_staff("SAL_NETTOYAGE", "BENNANI", "Omar", "CD456");
    add_staff("SAL_SECURITE", "CHAFIK", "Reda", "EF789");
    declare(true, {"SAL_NETTOYAGE"});
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    WorkersPage page(ctx);
    const auto view = workers_view(page);
    page.refresh();
    ASSERT_EQ(visible(page),
              QStringList({i18n::tr("workers.tab_drivers"), i18n::tr("workers.tab_cleaning")}));
    for (const auto& [code, tab] : view.staff_tabs) EXPECT_FALSE(tab->built()) << code.toStdString();
    view.tabs->setCurrentWidget(view.staff_tabs.at("SAL_NETTOYAGE"));
    auto* cleaning = page.staff(QStringLiteral("SAL_NETTOYAGE"));
    const auto* listed = child<ui::components::DataTable>(*cleaning, "staff_table");
    ASSERT_EQ(listed->model()->rowCount(), 1);
    EXPECT_EQ(listed->rows_for_export().second[0][1], QStringLiteral("BENNANI Omar"));
    EXPECT_FALSE(view.staff_tabs.at("SAL_SECURITE")->built());

    declare(true, {});
    page.apply_visibility();
    EXPECT_EQ(visible(page), QStringList({i18n::tr("workers.tab_drivers")}));
    EXPECT_EQ(view.tabs->currentWidget(), view.drivers_tab);
    EXPECT_TRUE(prompts.calls().empty());
}

// When the switches hide the tab in front, the tab brought forward is read once, not twice.
TEST_F(WorkersPageTest, FirstVisitReadsTheTabInFrontOnce) {
    add_staff("SAL_NETTOYAGE", "BENNANI", "Omar", "CD456");
    declare(false, {"SAL_NETTOYAGE"});
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    WorkersPage page(ctx);
    const auto view = workers_view(page);
    const int first = statements_run([&] { page.refresh(); });
    EXPECT_EQ(view.tabs->currentWidget(), view.staff_tabs.at("SAL_NETTOYAGE"));
    EXPECT_EQ(statements_run([&] { page.refresh(); }), first);
    EXPECT_FALSE(view.drivers_tab->built());
}

TEST_F(WorkersPageTest, FailedReadOfTheSwitchesHidesEveryTab) {
    declare(true, {"SAL_NETTOYAGE"});
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    WorkersPage page(ctx);
    exec("ALTER TABLE PARAMETRES RENAME TO PARAMETRES_X");
    page.apply_visibility();
    exec("ALTER TABLE PARAMETRES_X RENAME TO PARAMETRES");
    EXPECT_EQ(prompts.count(PromptKind::Critical), 1);
    EXPECT_TRUE(visible(page).isEmpty());
}

}  // namespace
}  // namespace darsova::testing::workers_ui
