#pragma once
// The teachers' pay tab's detail widgets, found by name (the tab keeps them to itself); a name the
// tab does not carry fails the test (MissingChild).
#include <QLabel>
#include <QPushButton>

#include "darsova/ui/components/data_table.h"
#include "darsova/ui/modules/payroll/teacher_pay_tab.h"
#include "support/screens/named_child.h"

namespace darsova::testing {

struct TeacherPayView {
    explicit TeacherPayView(const ui::payroll::TeacherPayTab& tab)
        : calc_info(child<QLabel>(tab, "payroll_calc")),
          t_detail(child<ui::components::DataTable>(tab, "payroll_lines")),
          t_pay(child<ui::components::DataTable>(tab, "payroll_payments")),
          t_adv(child<ui::components::DataTable>(tab, "payroll_advances")),
          validate_hours_btn(child<QPushButton>(tab, "payroll_validate_hours")) {}
    QLabel* calc_info;
    ui::components::DataTable* t_detail;
    ui::components::DataTable* t_pay;
    ui::components::DataTable* t_adv;
    QPushButton* validate_hours_btn;
};
inline TeacherPayView teacher_pay_view(const ui::payroll::TeacherPayTab& tab) {
    return TeacherPayView(tab);
}

}  // namespace darsova::testing
