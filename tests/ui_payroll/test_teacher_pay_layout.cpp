// The teachers' pay tab on the screens the centre uses: the action bars stay in sight, every
// button whole, also when the hours-validation button shows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollArea>
#include <memory>

#include "darsova/ui/components/screen_fit.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/modules/expenses/expenses_page.h"
#include "darsova/ui/theme.h"
#include "expenses_page_view.h"
#include "pay_tab_view.h"
#include "support/actors.h"
#include "support/screens/screen_events.h"
#include "teacher_pay_view.h"
#include "teacher_tab_support.h"

namespace darsova::testing {
namespace {

using ui::components::ScriptedPrompts;

TEST_F(TeacherTabTest, TheActionBarsStayInSightWithEveryButtonWholeOnALaptopAndAWideScreen) {
    hourly(prof, "80");  // the hours-validation button shows for this teacher
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    qApp->setStyleSheet(ui::theme::QSS());
    // The page area the main window leaves (sidebar, top bar, title and task bars aside) on a
    // 1366x768 and a 1600x1000 screen; pages are wrapped in a scroll area, as the window does.
    for (const QSize viewport : {QSize(1150, 620), QSize(1360, 870)}) {
        SCOPED_TRACE(viewport.width());
        auto* page = new ui::expenses::ExpensesPage(ctx);
        std::unique_ptr<QScrollArea> area(ui::components::scrollable(page));
        area->resize(viewport);
        area->show();
        const auto view = expenses_page_view(*page);
        view.tabs->setCurrentWidget(view.teachers);  // the expense journal comes first
        page->refresh();
        auto* tab = page->teacher_pay();
        ASSERT_EQ(view.tabs->currentWidget(), view.teachers);
        pay_tab_view(*tab).table->select_id(prof);
        settle();
        ASSERT_TRUE(teacher_pay_view(*tab).validate_hours_btn->isVisible());
        int buttons = 0;
        for (const char* key : {"payroll.adjustments", "payroll.advance", "payroll.validate_hours",
                                "payroll.compute", "payroll.impute", "payroll.month_state", "payroll.pay",
                                "payroll.payslip", "payroll.close", "payroll.reopen"}) {
            const QPushButton* b = tab->button(QString::fromLatin1(key));
            ASSERT_NE(b, nullptr) << key;
            EXPECT_TRUE(whole_in_sight(b)) << key;
            EXPECT_GE(b->width(), b->sizeHint().width()) << key;
            ++buttons;
        }
        EXPECT_EQ(buttons, 10);
    }
    qApp->setStyleSheet(QString());
}

}  // namespace
}  // namespace darsova::testing
