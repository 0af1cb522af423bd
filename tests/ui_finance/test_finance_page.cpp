// The finance page: its tabs in order with the cash desk current, the reload of the tab on show
// only, the collect action bringing a student's dues to the cash desk, and its navigation entry.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QTableView>

#include "darsova/i18n/translation.h"
#include "darsova/ui/components/background_task.h"
#include "darsova/ui/components/data_table.h"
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

class FinancePageTest : public FinanceScreenTest {};

TEST_F(FinancePageTest, FourTabsWithTheCashDeskCurrent) {
    auto c = ctx(billing::kMoneyPermissions);
    FinancePage page(c);
    for (const auto* tab : {page.cash_tab, page.payments_tab, page.unpaid_tab, page.receipts_tab})
        EXPECT_FALSE(tab->built());
    page.refresh();
    ASSERT_EQ(page.tabs->count(), 4);
    EXPECT_EQ(page.tabs->tabText(0), tr("finance.tab_cash"));
    EXPECT_EQ(page.tabs->tabText(1), tr("finance.tab_payments"));
    EXPECT_EQ(page.tabs->tabText(2), tr("finance.tab_unpaid"));
    EXPECT_EQ(page.tabs->tabText(3), tr("finance.tab_receipts"));
    EXPECT_EQ(page.tabs->currentWidget(), page.cash_tab);
    for (int i = 1; i < 4; ++i) EXPECT_TRUE(page.tabs->isTabEnabled(i)) << i;

    // Built when first shown: the page opens with the cash desk alone built.
    EXPECT_TRUE(page.cash_tab->built());
    for (const auto* tab : {page.payments_tab, page.unpaid_tab, page.receipts_tab})
        EXPECT_FALSE(tab->built());
    page.tabs->setCurrentWidget(page.unpaid_tab);
    EXPECT_TRUE(page.unpaid_tab->built());
    ui::components::wait_for_background();
    EXPECT_EQ(unpaid(*page.unpaid()).table->model->rowCount(), 0);  // read, with nothing owed
    EXPECT_FALSE(page.payments_tab->built());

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
    page.refresh();
    page.cash()->select_payer("E", sara);
    tick(*page.cash(), 0, true);

    page.refresh();
    EXPECT_EQ(ticks(*page.cash()), (std::vector<bool>{false}));

    tick(*page.cash(), 0, true);
    page.collect_for("E", omar);
    EXPECT_EQ(page.tabs->currentWidget(), page.cash_tab);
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
    page.tabs->setCurrentWidget(page.unpaid_tab);
    ui::components::wait_for_background();
    settle();
    const QTableView* table = unpaid(*page.unpaid()).table->view;
    ASSERT_TRUE(table->verticalScrollBar()->isVisible());
    const QWidget* bar = ui::components::make_vcontainer(table);
    ASSERT_NE(bar, nullptr);
    EXPECT_GT(bar->geometry().x(), table->width() / 2);
}

}  // namespace
}  // namespace darsova::testing
