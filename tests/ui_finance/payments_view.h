#pragma once
// The payments journal tab's widgets, found by object name (the tab keeps them to itself); a name
// the tab does not carry fails the test (MissingChild).
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "darsova/ui/components/data_table.h"
#include "darsova/ui/modules/finance/payments_journal_tab.h"
#include "support/screens/named_child.h"

namespace darsova::testing {

struct PaymentsView {
    explicit PaymentsView(const ui::finance::PaymentsTab& tab)
        : d1(child<QDateEdit>(tab, "payments_from")),
          d2(child<QDateEdit>(tab, "payments_to")),
          status(child<QComboBox>(tab, "payments_status")),
          text(child<QLineEdit>(tab, "payments_search")),
          table(child<ui::components::DataTable>(tab, "payments_table")),
          total(child<QLabel>(tab, "Info")),
          btn_reprint(child<QPushButton>(tab, "payments_reprint")),
          btn_cancel(child<QPushButton>(tab, "Danger")),
          btn_export(child<QPushButton>(tab, "payments_export")) {}
    QDateEdit* d1;
    QDateEdit* d2;
    QComboBox* status;
    QLineEdit* text;
    ui::components::DataTable* table;
    QLabel* total;
    QPushButton* btn_reprint;
    QPushButton* btn_cancel;
    QPushButton* btn_export;
};
inline PaymentsView journal_view(const ui::finance::PaymentsTab& tab) {
    return PaymentsView(tab);
}

}  // namespace darsova::testing
