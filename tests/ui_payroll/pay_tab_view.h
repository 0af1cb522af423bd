#pragma once
// The frame's widgets of every pay tab (the month chooser, its totals line, the summary table,
// the detail tabs and the two loose rows of actions), found by name (the tab keeps them to
// itself); a name the tab does not carry fails the test (MissingChild). The totals line's object
// name is the theme's ("Info"); it goes by its own name beside it.
#include <QComboBox>
#include <QLabel>
#include <QTabWidget>

#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/flow_layout.h"
#include "darsova/ui/modules/payroll/pay_tab.h"
#include "support/screens/named_child.h"

namespace darsova::testing {

struct PayTabView {
    explicit PayTabView(const ui::payroll::PayTab& tab)
        : month(child<QComboBox>(tab, "payroll_month")),
          totals(child<QLabel>(tab, "payroll_totals")),
          table(child<ui::components::DataTable>(tab, "payroll_summary")),
          detail_tabs(child<QTabWidget>(tab, "payroll_detail")),
          actions(child<ui::components::FlowLayout>(tab, "payroll_actions")),
          actions2(child<ui::components::FlowLayout>(tab, "payroll_actions2")) {}
    QComboBox* month;
    QLabel* totals;
    ui::components::DataTable* table;
    QTabWidget* detail_tabs;
    ui::components::FlowLayout* actions;
    ui::components::FlowLayout* actions2;
};
inline PayTabView pay_tab_view(const ui::payroll::PayTab& tab) {
    return PayTabView(tab);
}

}  // namespace darsova::testing
