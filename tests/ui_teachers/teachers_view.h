#pragma once
// The teachers page's widgets, found by name (the page keeps them to itself); a name the page does
// not carry fails the test (MissingChild).
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "darsova/ui/components/data_table.h"
#include "darsova/ui/modules/teachers/teachers_page.h"
#include "support/screens/named_child.h"

namespace darsova::testing {

struct TeachersView {
    explicit TeachersView(const ui::teachers::TeachersPage& page)
        : btn_new(child<QPushButton>(page, "teachers_new")),
          search(child<QLineEdit>(page, "teachers_search")),
          status(child<QComboBox>(page, "teachers_status")),
          table(child<ui::components::DataTable>(page, "teachers_table")),
          detail(child<QTabWidget>(page, "teachers_detail")),
          t_groups(child<ui::components::DataTable>(page, "teachers_groups")),
          t_sched(child<ui::components::DataTable>(page, "teachers_timetable")),
          btn_edit(child<QPushButton>(page, "teachers_edit")),
          btn_export(child<QPushButton>(page, "teachers_export")) {}
    QPushButton* btn_new;
    QLineEdit* search;
    QComboBox* status;
    ui::components::DataTable* table;
    QTabWidget* detail;
    ui::components::DataTable* t_groups;
    ui::components::DataTable* t_sched;
    QPushButton* btn_edit;
    QPushButton* btn_export;
};

}  // namespace darsova::testing
