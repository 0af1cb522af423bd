#pragma once
// The timetable page's widgets, found by name (the page keeps them to itself); a name the page
// does not carry fails the test (MissingChild).
#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>

#include "darsova/ui/components/data_table.h"
#include "darsova/ui/modules/timetable/timetable_page.h"
#include "support/screens/named_child.h"

namespace darsova::testing {

struct TimetableView {
    explicit TimetableView(const ui::timetable::TimetablePage& page)
        : view_kind(child<QComboBox>(page, "timetable_view")),
          target(child<QComboBox>(page, "timetable_target")),
          grid(child<QTableWidget>(page, "timetable_grid")),
          list(child<ui::components::DataTable>(page, "timetable_list")),
          btn_new(child<QPushButton>(page, "timetable_new")),
          btn_edit(child<QPushButton>(page, "timetable_edit")),
          btn_occurrence(child<QPushButton>(page, "timetable_occurrence")),
          btn_deactivate(child<QPushButton>(page, "timetable_deactivate")) {}
    QComboBox* view_kind;
    QComboBox* target;
    QTableWidget* grid;
    ui::components::DataTable* list;
    QPushButton* btn_new;
    QPushButton* btn_edit;
    QPushButton* btn_occurrence;
    QPushButton* btn_deactivate;
};

}  // namespace darsova::testing
