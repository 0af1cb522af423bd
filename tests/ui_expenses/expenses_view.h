#pragma once
// The expenses tab's widgets, found by name (the tab keeps them to itself); a name the tab does not
// carry fails the test (MissingChild).
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "darsova/ui/components/data_table.h"
#include "darsova/ui/modules/expenses/expenses_tab.h"
#include "support/screens/named_child.h"

namespace darsova::testing {

struct ExpensesView {
    explicit ExpensesView(const ui::expenses::ExpensesTab& tab)
        : d1(child<QDateEdit>(tab, "expenses_from")),
          d2(child<QDateEdit>(tab, "expenses_to")),
          cat(child<QComboBox>(tab, "expenses_category")),
          with_payroll(child<QCheckBox>(tab, "expenses_with_payroll")),
          text(child<QLineEdit>(tab, "expenses_search")),
          table(child<ui::components::DataTable>(tab, "expenses_table")),
          total(child<QLabel>(tab, "expenses_total")),
          by_cat(child<ui::components::DataTable>(tab, "expenses_by_category")),
          btn_new(child<QPushButton>(tab, "expenses_new")),
          btn_edit(child<QPushButton>(tab, "expenses_edit")),
          btn_cancel(child<QPushButton>(tab, "expenses_cancel")),
          btn_receipt(child<QPushButton>(tab, "expenses_receipt")),
          btn_categories(child<QPushButton>(tab, "expenses_categories")),
          btn_print(child<QPushButton>(tab, "expenses_print")),
          btn_export(child<QPushButton>(tab, "expenses_export")) {}
    QDateEdit* d1;
    QDateEdit* d2;
    QComboBox* cat;  // data: a category's identifier, none for all
    QCheckBox* with_payroll;
    QLineEdit* text;
    ui::components::DataTable* table;  // row identifier: journal_row_id
    QLabel* total;
    ui::components::DataTable* by_cat;  // row identifier: the category code
    QPushButton* btn_new;
    QPushButton* btn_edit;
    QPushButton* btn_cancel;
    QPushButton* btn_receipt;
    QPushButton* btn_categories;
    QPushButton* btn_print;
    QPushButton* btn_export;
};
inline ExpensesView expenses_view(const ui::expenses::ExpensesTab& tab) {
    return ExpensesView(tab);
}

}  // namespace darsova::testing
