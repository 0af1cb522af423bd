#pragma once
// The expenses-and-payroll page ("expenses"): under its title, one tab widget holding the expense
// journal, the staff cost overview, one pay tab per salaried-staff category, the teachers' pay tab
// and the drivers' pay tab, in that order. Each tab is built on its first show. The overview
// exists only for an actor who may see teacher or driver pay (it shows nothing else), the
// teachers' and drivers' tabs only for an actor holding their "voir" permission; the staff tabs
// and the drivers' tab show only as the centre's settings declare them, and a staff tab is
// disabled for an actor who may not see staff pay. Only the tab on screen is reloaded.
#include <QString>
#include <QTabWidget>
#include <QWidget>
#include <map>

#include "darsova/ui/components/lazy_tab.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/page.h"

namespace darsova::ui::payroll {
class DriverPayTab;
class StaffPayTab;
class TeacherPayTab;
}  // namespace darsova::ui::payroll

namespace darsova::ui::expenses {

class ExpensesTab;
class OverviewTab;

class ExpensesPage : public QWidget, public Page {
    Q_OBJECT
  public:
    explicit ExpensesPage(components::AppContext& ctx, QWidget* parent = nullptr);

    // Reads which tabs the settings show (apply_staff_visibility), then reloads the tab in front
    // when it is a Page. Building the page reads nothing.
    void refresh() override;

    // The tabs' content, built when needed (null for a tab the actor does not have).
    ExpensesTab* journal();
    OverviewTab* staff_cost();
    payroll::StaffPayTab* staff_pay(const QString& categorie);
    payroll::TeacherPayTab* teacher_pay();
    payroll::DriverPayTab* driver_pay();

    // Shows each staff tab exactly when the settings declare its category, and the drivers' tab
    // exactly when the centre runs school transport; again each time the context announces the
    // feature switches saved. A failed read (shown) hides them. Hidden tabs stay built.
    void apply_staff_visibility();

  private:
    // Tests and benchmarks find the tabs by their names, those of their titles' keys
    // ("expenses.tab_costs" is "expenses_tab_costs").
    components::AppContext& ctx;
    QTabWidget* tabs = nullptr;   // "expenses_tabs"
    QWidget* expenses = nullptr;  // the journal's tab, always present
    // The overview's tab; none without teacher or driver pay rights.
    QWidget* staff_costs = nullptr;
    // Salaried-staff category code -> the tab of that category's pay.
    std::map<QString, components::LazyTab*> staff_tabs;
    components::LazyTab* teachers = nullptr;  // none without the right to see teacher pay
    components::LazyTab* drivers = nullptr;   // none without the right to see driver pay
};

}  // namespace darsova::ui::expenses
