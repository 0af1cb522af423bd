// The expenses-and-payroll page: its tabs in order, by permission and by the centre's settings,
// and the reload of the tab on screen only.
#include <gtest/gtest.h>

#include <memory>

#include "darsova/i18n/translation.h"
#include "darsova/ui/components/app_events.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/modules/expenses/expenses_page.h"
#include "darsova/ui/modules/payroll/driver_pay_tab.h"
#include "darsova/ui/modules/payroll/staff_pay_tab.h"
#include "darsova/ui/modules/payroll/teacher_pay_tab.h"
#include "darsova/ui/page_registry.h"
#include "expenses_page_view.h"
#include "pay_tab_view.h"
#include "payroll_support.h"
#include "support/actors.h"

namespace darsova::testing {
namespace {

using ui::components::PromptKind;
using ui::components::ScriptedPrompts;
using ui::expenses::ExpensesPage;

// Gives the tests two readings of the tab bar. One takes in the tabs that were built, hidden ones
// included; the other keeps to those on screen. Permissions act on the first and the centre's
// settings on the second.
class ExpensesPageTest : public PayrollScreenTest {
  protected:
    static QStringList titles(const ExpensesPage& page) {
        QStringList out;
        const auto* tabs = expenses_page_view(page).tabs;
        for (int i = 0; i < tabs->count(); ++i) out << tabs->tabText(i);
        return out;
    }
    static QStringList shown(const ExpensesPage& page) {
        QStringList out;
        const auto* tabs = expenses_page_view(page).tabs;
        // A hidden tab keeps its index in the bar, so the loop runs over the full count and
        // filters by visibility.
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->isTabVisible(i)) out << tabs->tabText(i);
        return out;
    }
    static QStringList tr_all(std::initializer_list<const char*> keys) {
        QStringList out;
        for (const char* k : keys) out << i18n::tr(k);
        return out;
    }
};

// Each case names the rights taken away and the tabs still built. Titles are compared without
// regard to visibility because no setting is answered here, which would leave the staff and driver
// tabs hidden.
TEST_F(ExpensesPageTest, TabsStandInOrderAndThePayTabsFollowTheirPermissions) {
    ScriptedPrompts prompts;
    struct Case {
        std::set<QString> left_out;
        QStringList expected;
    };
    const Case cases[] = {
        {{},
         tr_all({"expenses.tab_expenses", "expenses.tab_costs", "expenses.tab_security",
                 "expenses.tab_cleaning", "expenses.tab_admin", "payroll.tab_teachers",
                 "payroll.tab_drivers"})},
        {{"paie_enseignants.voir"},
         tr_all({"expenses.tab_expenses", "expenses.tab_costs", "expenses.tab_security",
                 "expenses.tab_cleaning", "expenses.tab_admin", "payroll.tab_drivers"})},
        {{"paie_chauffeurs.voir"},
         tr_all({"expenses.tab_expenses", "expenses.tab_costs", "expenses.tab_security",
                 "expenses.tab_cleaning", "expenses.tab_admin", "payroll.tab_teachers"})},
        // Without either pay right the overview would show refusals only: it is not built.
        {{"paie_enseignants.voir", "paie_chauffeurs.voir"},
         tr_all({"expenses.tab_expenses", "expenses.tab_security", "expenses.tab_cleaning",
                 "expenses.tab_admin"})},
    };
    for (const Case& c : cases) {
        auto ctx = context(every_permission_but(c.left_out));
        ExpensesPage page(ctx);
        EXPECT_EQ(titles(page), c.expected);
        const auto view = expenses_page_view(page);
        EXPECT_EQ(view.teachers != nullptr, !c.left_out.count(QStringLiteral("paie_enseignants.voir")));
        EXPECT_EQ(view.drivers != nullptr, !c.left_out.count(QStringLiteral("paie_chauffeurs.voir")));
        // The costs overview needs at least one of the two pay rights: it is there with none or
        // one taken away, and gone when both are.
        EXPECT_EQ(view.staff_costs != nullptr, c.left_out.size() < 2);
    }
    EXPECT_EQ(prompts.calls().size(), 0u);
}

TEST_F(ExpensesPageTest, EveryTabIsBuiltAndEnabled) {
    auto ctx = context(every_permission());
    ExpensesPage page(ctx);
    const auto view = expenses_page_view(page);
    std::vector<QWidget*> built = {view.expenses, view.staff_costs, view.teachers, view.drivers};
    for (const auto& [code, tab] : view.staff_tabs) {
        EXPECT_EQ(page.staff_pay(code)->categorie, code);
        built.push_back(tab);
    }
    // Four fixed tabs and three staff tabs; the count keeps the loop below from passing on a
    // shorter list.
    EXPECT_EQ(built.size(), 7u);
    for (QWidget* w : built) {
        const int index = view.tabs->indexOf(w);
        // A widget outside the bar has index -1, so the test stops here before using it.
        ASSERT_GE(index, 0);
        EXPECT_TRUE(view.tabs->isTabEnabled(index));
        EXPECT_TRUE(view.tabs->tabToolTip(index).isEmpty());
    }
}

// A missing staff pay right disables the staff tabs, unlike the teachers' and drivers' tabs, which
// are then not built. The settings are switched on first, so the tabs are visible and being
// disabled cannot be confused with being hidden.
TEST_F(ExpensesPageTest, StaffTabsWithoutTheStaffPayRightAreDisabledAndNeverRead) {
    set_staff(true, true, true);
    ScriptedPrompts prompts;
    auto ctx = context(every_permission_but({QStringLiteral("paie_personnel.voir")}));
    ExpensesPage page(ctx);
    page.refresh();
    const auto view = expenses_page_view(page);
    ASSERT_EQ(view.staff_tabs.size(), 3u);
    for (const auto& [code, tab] : view.staff_tabs) {
        const int index = view.tabs->indexOf(tab);
        EXPECT_TRUE(view.tabs->isTabVisible(index)) << code.toStdString();
        EXPECT_FALSE(view.tabs->isTabEnabled(index)) << code.toStdString();
        // Refreshed directly, past the page, to show that the tab itself declines to read: the
        // table stays empty and no refusal appears.
        tab->refresh();
        EXPECT_EQ(pay_tab_view(*page.staff_pay(code)).table->model()->rowCount(), 0);
    }
    EXPECT_EQ(prompts.calls().size(), 0u);  // no refusal shown for what the user may not see
}

TEST_F(ExpensesPageTest, StaffAndDriverTabsShowAsTheSettingsDeclareThem) {
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    ExpensesPage page(ctx);
    // Nothing answered yet: the staff tabs and the drivers' tab are hidden, the others shown.
    const QStringList always =
        tr_all({"expenses.tab_expenses", "expenses.tab_costs", "payroll.tab_teachers"});
    EXPECT_EQ(shown(page), always);

    // The flags stand for security, cleaning and administration in that order, so only the
    // cleaning tab joins the ones always shown.
    set_staff(false, true, false);
    set_transport(true);
    page.apply_staff_visibility();
    EXPECT_EQ(shown(page), tr_all({"expenses.tab_expenses", "expenses.tab_costs", "expenses.tab_cleaning",
                                   "payroll.tab_teachers", "payroll.tab_drivers"}));

    set_transport(false);
    set_staff(true, false, false);
    // As the settings announce it once saved.
    ctx.setting_changed(ui::components::Setting::Features);
    EXPECT_EQ(shown(page), tr_all({"expenses.tab_expenses", "expenses.tab_costs", "expenses.tab_security",
                                   "payroll.tab_teachers"}));
    EXPECT_EQ(titles(page).size(), 7);  // hidden tabs stay built
    EXPECT_EQ(prompts.calls().size(), 0u);
}

// The switched tabs start out visible, so hiding them is a real change. After a failed read the
// page does not keep the earlier answer but treats the staff and driver tabs as not declared.
TEST_F(ExpensesPageTest, AFailedSettingsReadIsShownOnceAndHidesTheSwitchedTabs) {
    set_staff(true, true, true);
    set_transport(true);
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    ExpensesPage page(ctx);
    page.refresh();  // the first show reads the settings
    EXPECT_EQ(shown(page).size(), 7);
    write([](db::Session& s) { s.exec("ALTER TABLE PARAMETRES RENAME TO GONE"); });
    page.apply_staff_visibility();
    // Put back at once, so the failure is confined to the single call above.
    write([](db::Session& s) { s.exec("ALTER TABLE GONE RENAME TO PARAMETRES"); });
    EXPECT_EQ(shown(page), tr_all({"expenses.tab_expenses", "expenses.tab_costs", "payroll.tab_teachers"}));
    // The staff setting and the transport setting are read separately, and each failure brings its
    // own message.
    EXPECT_EQ(prompts.texts(PromptKind::Critical).size(), 2);  // one per failed read
}

TEST_F(ExpensesPageTest, TheNavigationKeyBuildsThePage) {
    auto ctx = context(every_permission());
    const auto factories = ui::page_factories();
    const auto it = factories.find(QStringLiteral("expenses"));
    ASSERT_NE(it, factories.end());
    // The factory returns a plain pointer with no parent given, so the test takes ownership and
    // deletes the page at the end.
    std::unique_ptr<QWidget> page(it->second(ctx));
    EXPECT_NE(dynamic_cast<ExpensesPage*>(page.get()), nullptr);
    EXPECT_EQ(page->objectName(), QStringLiteral("Page"));
}

}  // namespace
}  // namespace darsova::testing
