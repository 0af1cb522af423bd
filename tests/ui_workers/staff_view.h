#pragma once
// A staff category's tab, the person's file and form, their widgets found by name (the pages keep
// them to themselves); a name a page does not carry fails the test (MissingChild).
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "darsova/ui/components/data_table.h"
#include "darsova/ui/modules/staff/staff_file.h"
#include "darsova/ui/modules/staff/staff_form.h"
#include "darsova/ui/modules/staff/staff_manage_tab.h"
#include "support/screens/named_child.h"

namespace darsova::testing {

struct StaffTabView {
    explicit StaffTabView(const ui::staff::StaffManageTab& tab)
        : search(child<QLineEdit>(tab, "staff_search")),
          status(child<QComboBox>(tab, "staff_status")),
          btn_new(child<QPushButton>(tab, "staff_new")),
          table(child<ui::components::DataTable>(tab, "staff_table")),
          btn_file(child<QPushButton>(tab, "staff_file")),
          btn_edit(child<QPushButton>(tab, "staff_edit")),
          btn_sheet(child<QPushButton>(tab, "staff_print_sheet")),
          btn_export(child<QPushButton>(tab, "staff_export")) {}
    QLineEdit* search;
    QComboBox* status;
    QPushButton* btn_new;
    ui::components::DataTable* table;
    QPushButton* btn_file;
    QPushButton* btn_edit;
    QPushButton* btn_sheet;
    QPushButton* btn_export;
};
inline StaffTabView staff_view(const ui::staff::StaffManageTab& tab) {
    return StaffTabView(tab);
}

// A section's table is built when its tab is first read: bring the tab to the front first.
inline ui::components::DataTable* staff_table(const ui::staff::StaffFile& file, const char* name) {
    return child<ui::components::DataTable>(file, name);
}
inline QPushButton* staff_button(const ui::staff::StaffFile& file, const char* name) {
    return child<QPushButton>(file, name);
}

inline QLabel* staff_cin_label(const ui::staff::StaffForm& form) {
    return child<QLabel>(form, "staff_cin_label");
}

}  // namespace darsova::testing
