#pragma once
// The search tab's widgets, found by name (the tab keeps them to itself); a name the tab does not
// carry fails the test (MissingChild). Its counter chips carry the theme's name: they are taken in
// their row's order, or one by its caption (chip(), attendance_support.h).
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <vector>

#include "darsova/ui/components/data_table.h"
#include "darsova/ui/modules/attendance/search_tab.h"
#include "darsova/ui/modules/attendance/stat_chip.h"
#include "support/screens/named_child.h"

namespace darsova::testing {

struct SearchView {
    explicit SearchView(const ui::attendance::SearchTab& tab)
        : kind(child<QComboBox>(tab, "search_kind")),
          d1(child<QDateEdit>(tab, "search_from")),
          d2(child<QDateEdit>(tab, "search_to")),
          group(child<QComboBox>(tab, "search_group")),
          teacher(child<QComboBox>(tab, "search_teacher")),
          status(child<QComboBox>(tab, "search_status")),
          btn_search(child<QPushButton>(tab, "search_button")),
          capped(child<QLabel>(tab, "search_capped")),
          table(child<ui::components::DataTable>(tab, "search_table")),
          btn_export(child<QPushButton>(tab, "search_export")) {
        // The chips are the tab's own children, made in the order of their row.
        for (auto* c : tab.findChildren<ui::attendance::StatChip*>(Qt::FindDirectChildrenOnly))
            chips.push_back(c);
    }
    QComboBox* kind;
    QDateEdit* d1;
    QDateEdit* d2;
    QComboBox* group;
    QComboBox* teacher;
    QComboBox* status;
    QPushButton* btn_search;
    QLabel* capped;
    ui::components::DataTable* table;
    QPushButton* btn_export;
    std::vector<ui::attendance::StatChip*> chips;
};
inline SearchView search_view(const ui::attendance::SearchTab& tab) {
    return SearchView(tab);
}

}  // namespace darsova::testing
