#pragma once
// A fixed-salary pay tab's detail widgets (the drivers' and the salaried staff's), found by name
// (the tab keeps them to itself); a name the tab does not carry fails the test (MissingChild).
#include <QLabel>

#include "darsova/ui/components/data_table.h"
#include "darsova/ui/modules/payroll/salary_pay_tab.h"
#include "support/screens/named_child.h"

namespace darsova::testing {

struct SalaryPayView {
    explicit SalaryPayView(const ui::payroll::SalaryPayTab& tab)
        : calc_info(child<QLabel>(tab, "payroll_calc")),
          t_elems(child<ui::components::DataTable>(tab, "payroll_lines")),
          t_pay(child<ui::components::DataTable>(tab, "payroll_payments")),
          t_adv(child<ui::components::DataTable>(tab, "payroll_advances")) {}
    QLabel* calc_info;
    ui::components::DataTable* t_elems;
    ui::components::DataTable* t_pay;
    ui::components::DataTable* t_adv;
};
inline SalaryPayView salary_pay_view(const ui::payroll::SalaryPayTab& tab) {
    return SalaryPayView(tab);
}

}  // namespace darsova::testing
