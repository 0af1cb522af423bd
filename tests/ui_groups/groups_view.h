/*
 * Looks up the groups page's widgets by object name and gathers them in one struct, through which
 * tests click, select and read as a user would. The struct holds plain pointers to widgets that
 * belong to the page, so a view must not be used after its page is gone, and a second page needs a
 * view of its own.
 */
#pragma once
// The groups page's widgets, found by name (the page keeps them to itself); a name the page does
// not carry fails the test (MissingChild).
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>

#include "darsova/ui/components/data_table.h"
#include "darsova/ui/modules/groups/groups_page.h"
#include "support/screens/named_child.h"

namespace darsova::testing {

struct GroupsView {
    // All the lookups run here, so every name must exist even for a test that touches a single
    // button. The widgets must already be there when the view is taken; tests take it before the
    // first refresh.
    explicit GroupsView(const ui::groups::GroupsPage& page)
        : btn_new(child<QPushButton>(page, "groups_new")),
          state(child<QComboBox>(page, "groups_state")),
          splitter(child<QSplitter>(page, "groups_splitter")),
          table(child<ui::components::DataTable>(page, "groups_table")),
          fill(child<QProgressBar>(page, "groups_fill")),
          info(child<QLabel>(page, "groups_info")),
          members(child<ui::components::DataTable>(page, "groups_members")),
          history(child<ui::components::DataTable>(page, "groups_history")),
          btn_capacity(child<QPushButton>(page, "groups_capacity")),
          btn_teacher(child<QPushButton>(page, "groups_teacher")),
          btn_details(child<QPushButton>(page, "groups_details")),
          btn_toggle(child<QPushButton>(page, "groups_toggle")),
          btn_archive(child<QPushButton>(page, "groups_archive")),
          btn_print(child<QPushButton>(page, "groups_print")),
          btn_export(child<QPushButton>(page, "groups_export")) {}
    QPushButton* btn_new;
    QComboBox* state;
    QSplitter* splitter;
    ui::components::DataTable* table;
    QProgressBar* fill;
    QLabel* info;
    ui::components::DataTable* members;
    ui::components::DataTable* history;
    QPushButton* btn_capacity;
    QPushButton* btn_teacher;
    QPushButton* btn_details;
    QPushButton* btn_toggle;
    QPushButton* btn_archive;
    QPushButton* btn_print;
    QPushButton* btn_export;
};
// The result is a cheap copy: copies point at the same widgets.
inline GroupsView groups_view(const ui::groups::GroupsPage& page) {
    return GroupsView(page);
}

}  // namespace darsova::testing
