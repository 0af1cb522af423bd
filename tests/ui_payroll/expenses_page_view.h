#pragma once
// The expenses page's tab widget and tabs, found by name (the page keeps them to itself); a tab
// the actor does not have is null, a name the page does not carry otherwise fails the test.
#include <QString>
#include <QTabWidget>
#include <map>

#include "darsova/database/stored_codes.h"
#include "darsova/ui/components/lazy_tab.h"
#include "darsova/ui/modules/expenses/expenses_page.h"
#include "support/screens/named_child.h"

namespace darsova::testing {

struct ExpensesPageView {
    using LazyTab = ui::components::LazyTab;
    explicit ExpensesPageView(const ui::expenses::ExpensesPage& page)
        : tabs(child<QTabWidget>(page, "expenses_tabs")),
          expenses(child<LazyTab>(page, "expenses_tab_expenses")),
          staff_costs(maybe(page, "expenses_tab_costs")),
          teachers(maybe(page, "payroll_tab_teachers")),
          drivers(maybe(page, "payroll_tab_drivers")) {
        const std::pair<const char*, const char*> staff[] = {
            {expense_category::SAL_SECURITE, "expenses_tab_security"},
            {expense_category::SAL_NETTOYAGE, "expenses_tab_cleaning"},
            {expense_category::SAL_ADMIN, "expenses_tab_admin"},
        };
        for (const auto& [code, name] : staff)
            if (LazyTab* tab = maybe(page, name)) staff_tabs.emplace(QString::fromLatin1(code), tab);
    }
    QTabWidget* tabs;
    LazyTab* expenses;
    LazyTab* staff_costs;
    LazyTab* teachers;
    LazyTab* drivers;
    // Salaried-staff category code -> the tab of that category's pay.
    std::map<QString, LazyTab*> staff_tabs;

  private:
    static LazyTab* maybe(const ui::expenses::ExpensesPage& page, const char* name) {
        const bool none = ui::components::children_named<LazyTab>(page, QString::fromLatin1(name)).isEmpty();
        return none ? nullptr : child<LazyTab>(page, name);
    }
};
inline ExpensesPageView expenses_page_view(const ui::expenses::ExpensesPage& page) {
    return ExpensesPageView(page);
}

}  // namespace darsova::testing
