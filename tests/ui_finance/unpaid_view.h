#pragma once
// The unpaid dues tab's widgets, found by object name (the tab keeps them to itself); a name the
// tab does not carry fails the test (MissingChild).
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "darsova/ui/components/data_table.h"
#include "darsova/ui/modules/finance/unpaid_tab.h"
#include "support/screens/named_child.h"

namespace darsova::testing {

struct UnpaidView {
    explicit UnpaidView(const ui::finance::UnpaidTab& tab)
        : year(child<QComboBox>(tab, "unpaid_year")),
          cat(child<QComboBox>(tab, "unpaid_category")),
          month(child<QComboBox>(tab, "unpaid_month")),
          late(child<QCheckBox>(tab, "unpaid_late")),
          table(child<ui::components::DataTable>(tab, "unpaid_table")),
          summary(child<QLabel>(tab, "Alert")),
          btn_collect(child<QPushButton>(tab, "unpaid_collect")),
          btn_late_message(child<QPushButton>(tab, "unpaid_whatsapp")),
          btn_reminder(child<QPushButton>(tab, "unpaid_reminder")),
          btn_pdf(child<QPushButton>(tab, "unpaid_pdf")),
          btn_export(child<QPushButton>(tab, "unpaid_export")) {}
    QComboBox* year;
    QComboBox* cat;
    QComboBox* month;
    QCheckBox* late;
    ui::components::DataTable* table;
    QLabel* summary;
    QPushButton* btn_collect;
    QPushButton* btn_late_message;
    QPushButton* btn_reminder;
    QPushButton* btn_pdf;
    QPushButton* btn_export;
};
inline UnpaidView unpaid(const ui::finance::UnpaidTab& tab) {
    return UnpaidView(tab);
}

}  // namespace darsova::testing
