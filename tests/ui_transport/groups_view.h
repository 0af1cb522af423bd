/*
 * Gives tests direct access to the widgets of a groups tab or a group form. Each view looks up its
 * widgets once, in its constructor, and keeps plain pointers that the test then reads, fills or
 * clicks. The widgets still belong to the tab or form, so a view must not be used after its screen
 * is gone.
 */
#pragma once
// The groups tab's and the group form's widgets, found by name (they keep them to themselves); a
// name they do not carry fails the test (MissingChild).
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>

#include "darsova/ui/components/amount_field.h"
#include "darsova/ui/components/data_table.h"
#include "darsova/ui/modules/transport/group_form.h"
#include "darsova/ui/modules/transport/groups_tab.h"
#include "support/screens/named_child.h"

namespace darsova::testing {

// Every lookup runs when the view is built, so one renamed widget fails each test that takes a
// view, even a test that never uses that widget. The tab is passed as const, yet the pointers are
// not, since tests type into the fields and click the buttons.
struct GroupsTabView {
    explicit GroupsTabView(const ui::transport::GroupsTab& tab)
        : table(child<ui::components::DataTable>(tab, "transport_groups_table")),
          find(child<QLineEdit>(tab, "transport_find")),
          btn_find(child<QPushButton>(tab, "transport_find_button")),
          find_result(child<QLabel>(tab, "transport_find_result")),
          find_box(child<QScrollArea>(tab, "transport_find_box")),
          students(child<ui::components::DataTable>(tab, "transport_students_table")),
          btn_new(child<QPushButton>(tab, "transport_new_group")),
          btn_edit(child<QPushButton>(tab, "transport_edit_group")),
          btn_assign(child<QPushButton>(tab, "transport_assign")),
          btn_enroll_all(child<QPushButton>(tab, "transport_enroll_all")),
          btn_enroll(child<QPushButton>(tab, "transport_enroll")),
          btn_unenroll(child<QPushButton>(tab, "transport_unenroll")),
          btn_toggle(child<QPushButton>(tab, "transport_toggle")),
          btn_print(child<QPushButton>(tab, "transport_print_passengers")) {}
    ui::components::DataTable* table;
    QLineEdit* find;
    QPushButton* btn_find;
    QLabel* find_result;
    QScrollArea* find_box;
    ui::components::DataTable* students;
    QPushButton* btn_new;
    QPushButton* btn_edit;
    QPushButton* btn_assign;
    QPushButton* btn_enroll_all;
    QPushButton* btn_enroll;
    QPushButton* btn_unenroll;
    QPushButton* btn_toggle;
    QPushButton* btn_print;
};
inline GroupsTabView groups_tab_view(const ui::transport::GroupsTab& tab) {
    return GroupsTabView(tab);
}

// The lookup names "quartier", "capacite", "tarif" and "remarques" are the form's object names and
// differ from the member names here; a change on either side must keep the strings equal. The type
// matters too: each child is requested as the widget class its member declares.
struct GroupFormView {
    explicit GroupFormView(const ui::transport::GroupForm& form)
        : district(child<QComboBox>(form, "quartier")),
          capacity(child<QSpinBox>(form, "capacite")),
          fee(child<ui::components::AmountField>(form, "tarif")),
          remarks(child<QLineEdit>(form, "remarques")),
          save_button(child<QPushButton>(form, "group_save")) {}
    QComboBox* district;
    QSpinBox* capacity;
    ui::components::AmountField* fee;
    QLineEdit* remarks;
    QPushButton* save_button;
};
inline GroupFormView group_form_view(const ui::transport::GroupForm& form) {
    return GroupFormView(form);
}

}  // namespace darsova::testing
