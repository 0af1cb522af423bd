#pragma once
// The drivers tab's and the driver files' widgets, found by name (the pages keep them to
// themselves); a name a page does not carry fails the test (MissingChild).
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <vector>

#include "darsova/ui/components/data_table.h"
#include "darsova/ui/modules/drivers/driver_file.h"
#include "darsova/ui/modules/drivers/driver_payments_file.h"
#include "darsova/ui/modules/drivers/drivers_tab.h"
#include "support/screens/named_child.h"

namespace darsova::testing {

struct DriversTabView {
    explicit DriversTabView(const ui::drivers::DriversTab& tab)
        : search(child<QLineEdit>(tab, "drivers_search")),
          status(child<QComboBox>(tab, "drivers_status")),
          btn_new(child<QPushButton>(tab, "drivers_new")),
          table(child<ui::components::DataTable>(tab, "drivers_table")),
          btn_pay(child<QPushButton>(tab, "drivers_pay_file")),
          btn_file(child<QPushButton>(tab, "drivers_full_file")),
          btn_edit(child<QPushButton>(tab, "drivers_edit")),
          btn_sheet(child<QPushButton>(tab, "drivers_print_sheet")),
          btn_export(child<QPushButton>(tab, "drivers_export")) {}
    QLineEdit* search;
    QComboBox* status;
    QPushButton* btn_new;
    ui::components::DataTable* table;
    QPushButton* btn_pay;
    QPushButton* btn_file;
    QPushButton* btn_edit;
    QPushButton* btn_sheet;
    QPushButton* btn_export;
};
inline DriversTabView drivers_view(const ui::drivers::DriversTab& tab) {
    return DriversTabView(tab);
}

// A section's table is built when its tab is first read: bring the tab to the front first.
inline ui::components::DataTable* driver_table(const ui::drivers::DriverFile& file, const char* name) {
    return child<ui::components::DataTable>(file, name);
}
inline ui::components::DataTable* driver_permits(const ui::drivers::DriverFile& file) {
    return driver_table(file, "driver_permits");
}
inline ui::components::DataTable* driver_documents(const ui::drivers::DriverFile& file) {
    return driver_table(file, "driver_documents");
}
inline ui::components::DataTable* driver_history(const ui::drivers::DriverFile& file) {
    return driver_table(file, "driver_history");
}
// The buttons that act on the driver's sensitive data, on the licences, contracts and documents.
inline std::vector<QPushButton*> driver_sensitive_buttons(const ui::drivers::DriverFile& file) {
    std::vector<QPushButton*> out;
    for (const char* name :
         {"driver_new_permit", "driver_edit_permit", "driver_permit_scan", "driver_new_contract",
          "driver_new_amendment", "driver_contract_scan", "driver_add_document", "driver_open_document"})
        out.push_back(child<QPushButton>(file, name));
    return out;
}

inline ui::components::DataTable* driver_pay(const ui::drivers::DriverPaymentsFile& file) {
    return child<ui::components::DataTable>(file, "driver_pay");
}

}  // namespace darsova::testing
