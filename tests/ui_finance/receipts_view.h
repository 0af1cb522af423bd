#pragma once
// The receipts statement tab's widgets, found by name (the tab keeps them to itself); a name the
// tab does not carry fails the test (MissingChild).
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>

#include "darsova/ui/components/data_table.h"
#include "darsova/ui/modules/finance/receipts_statement_tab.h"
#include "support/screens/named_child.h"

namespace darsova::testing {

struct ReceiptsView {
    explicit ReceiptsView(const ui::finance::ReceiptsTab& tab)
        : d1(child<QDateEdit>(tab, "receipts_from")),
          d2(child<QDateEdit>(tab, "receipts_to")),
          btn_print(child<QPushButton>(tab, "receipts_print")),
          summary(child<QLabel>(tab, "receipts_summary")),
          t_mode(child<ui::components::DataTable>(tab, "receipts_by_mode")),
          t_cat(child<ui::components::DataTable>(tab, "receipts_by_category")),
          t_subj(child<ui::components::DataTable>(tab, "receipts_by_subject")),
          t_day(child<ui::components::DataTable>(tab, "receipts_by_day")) {}
    QDateEdit* d1;
    QDateEdit* d2;
    QPushButton* btn_print;
    QLabel* summary;
    ui::components::DataTable* t_mode;
    ui::components::DataTable* t_cat;
    ui::components::DataTable* t_subj;
    ui::components::DataTable* t_day;
};
inline ReceiptsView receipts_view(const ui::finance::ReceiptsTab& tab) {
    return ReceiptsView(tab);
}

}  // namespace darsova::testing
