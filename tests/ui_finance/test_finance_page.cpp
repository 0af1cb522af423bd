// The finance page: its tabs in order with the cash desk current, the reload of the tab on show
// only, the collect action bringing a student's dues to the cash desk, and its navigation entry.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>

#include "darsova/i18n/translation.h"
#include "darsova/ui/components/background_task.h"
#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/lazy_tab.h"
#include "darsova/ui/components/rtl_scroll.h"
#include "darsova/ui/language.h"
#include "darsova/ui/modules/finance/cash_tab.h"
#include "darsova/ui/modules/finance/finance_page.h"
#include "darsova/ui/modules/finance/unpaid_tab.h"
#include "darsova/ui/page_registry.h"
#include "finance_support.h"
#include "support/screens/app_language.h"
#include "unpaid_view.h"

namespace darsova::testing {
namespace {

using i18n::tr;
using ui::finance::FinancePage;
using ui::finance::PayerRef;

using ui::components::LazyTab;

class FinancePageTest : public FinanceScreenTest {};

// The page's tab widget and its tabs, found by name (the page keeps them to itself).
struct FinanceView {
    explicit FinanceView(const FinancePage& page)
        : tabs(child<QTabWidget>(page, "finance_tabs")),
          cash_tab(child<LazyTab>(page, "finance_tab_cash")),
          payments_tab(child<LazyTab>(page, "finance_tab_payments")),
          unpaid_tab(child<LazyTab>(page, "finance_tab_unpaid")),
          receipts_tab(child<LazyTab>(page, "finance_tab_receipts")) {}
    QTabWidget* tabs;
    LazyTab* cash_tab;
    LazyTab* payments_tab;
    LazyTab* unpaid_tab;
    LazyTab* receipts_tab;
};

TEST_F(FinancePageTest, FourTabsWithTheCashDeskCurrent) {
    auto c = ctx(billing::kMoneyPermissions);
    FinancePage page(c);
    const FinanceView view(page);
    for (const auto* tab : {view.cash_tab, view.payments_tab, view.unpaid_tab, view.receipts_tab})
        EXPECT_FALSE(tab->built());
    page.refresh();
    ASSERT_EQ(view.tabs->count(), 4);
    EXPECT_EQ(view.tabs->tabText(0), tr("finance.tab_cash"));
    EXPECT_EQ(view.tabs->tabText(1), tr("finance.tab_payments"));
    EXPECT_EQ(view.tabs->tabText(2), tr("finance.tab_unpaid"));
    EXPECT_EQ(view.tabs->tabText(3), tr("finance.tab_receipts"));
    EXPECT_EQ(view.tabs->currentWidget(), view.cash_tab);
    for (int i = 1; i < 4; ++i) EXPECT_TRUE(view.tabs->isTabEnabled(i)) << i;

    // Built when first shown: the page opens with the cash desk alone built.
    EXPECT_TRUE(view.cash_tab->built());
    for (const auto* tab : {view.payments_tab, view.unpaid_tab, view.receipts_tab})
        EXPECT_FALSE(tab->built());
    view.tabs->setCurrentWidget(view.unpaid_tab);
    EXPECT_TRUE(view.unpaid_tab->built());
    ui::components::wait_for_background();
    EXPECT_EQ(unpaid(*page.unpaid()).table->model()->rowCount(), 0);  // read, with nothing owed
    EXPECT_FALSE(view.payments_tab->built());

    const auto factories = ui::page_factories();
    ASSERT_TRUE(factories.count(QStringLiteral("finance")));
    std::unique_ptr<QWidget> built(factories.at(QStringLiteral("finance"))(c));
    EXPECT_NE(dynamic_cast<FinancePage*>(built.get()), nullptr);
}

TEST_F(FinancePageTest, RefreshReloadsTheCashDeskAndCollectForBringsAStudentThere) {
    const Id sara = pupil("Alaoui", "Sara");
    const Id omar = pupil("Bennani", "Omar");
    due(sara, "2024-10", "100");
    due(omar, "2024-10", "70");
    due(omar, "2024-11", "70");
    auto c = ctx(billing::kMoneyPermissions);
    FinancePage page(c);
    const FinanceView view(page);
    page.refresh();
    page.cash()->select_payer("E", sara);
    tick(*page.cash(), 0, true);

    page.refresh();
    EXPECT_EQ(ticks(*page.cash()), (std::vector<bool>{false}));

    tick(*page.cash(), 0, true);
    page.collect_for("E", omar);
    EXPECT_EQ(view.tabs->currentWidget(), view.cash_tab);
    EXPECT_EQ(PayerRef::from(desk(*page.cash()).payer->currentData())->id, omar);
    EXPECT_EQ(ticks(*page.cash()), (std::vector<bool>{false, false}));
    EXPECT_EQ(prompts.calls().size(), 0u);
}

TEST_F(FinancePageTest, ComingBackToTheWindowKeepsTheAllocationBeingTyped) {
    // A message box closing over the window (the excess of an automatic allocation, say) makes
    // the window active again: the cash desk's ticks and amounts must not be reloaded away.
    auto c = ctx(billing::kMoneyPermissions);
    FinancePage page(c);
    page.refresh();
    EXPECT_FALSE(page.auto_refresh());
}

// The window keeps its pages' vertical scroll bars on the right in Arabic when it opens a page; a
// tab built later, on its first show, keeps them there too.
TEST_F(FinancePageTest, InArabicATabBuiltOnItsFirstShowHasItsScrollBarOnTheRight) {
    for (int i = 0; i < 40; ++i)
        due(pupil(QStringLiteral("Nom%1").arg(i, 2, 10, QLatin1Char('0')), "Sara"), "2024-10", "100");
    const AppLanguage speaking(QStringLiteral("ar"));
    auto c = ctx(billing::kMoneyPermissions);
    FinancePage page(c);
    page.resize(1000, 500);
    ui::components::keep_scrollbars_right(&page);  // as the window does when it opens the page
    page.show();
    page.refresh();
    const FinanceView view(page);
    view.tabs->setCurrentWidget(view.unpaid_tab);
    ui::components::wait_for_background();
    settle();
    const QTableView* table = unpaid(*page.unpaid()).table->view();
    ASSERT_TRUE(table->verticalScrollBar()->isVisible());
    const QWidget* bar = ui::components::make_vcontainer(table);
    ASSERT_NE(bar, nullptr);
    EXPECT_GT(bar->geometry().x(), table->width() / 2);
}

}  // namespace
}  // namespace darsova::testing
