#pragma once
// The parents page's widgets, found by name (the page keeps them to itself); a name the page does
// not carry fails the test (MissingChild).
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>

#include "darsova/ui/components/data_table.h"
#include "darsova/ui/modules/parents/parents_page.h"
#include "support/screens/named_child.h"

namespace darsova::testing {

struct ParentsView {
    explicit ParentsView(const ui::parents::ParentsPage& page)
        : search(child<QLineEdit>(page, "parents_search")),
          table(child<ui::components::DataTable>(page, "parents_table")),
          children(child<ui::components::DataTable>(page, "parents_children")),
          split_list(child<QSplitter>(page, "parents_split")),
          name_lbl(child<QLabel>(page, "parents_name")),
          contact(child<QTableWidget>(page, "parents_contact")),
          btn_edit(child<QPushButton>(page, "parents_edit")) {}
    QLineEdit* search;
    ui::components::DataTable* table;
    ui::components::DataTable* children;
    QSplitter* split_list;
    QLabel* name_lbl;
    QTableWidget* contact;
    QPushButton* btn_edit;
};
inline ParentsView parents_view(const ui::parents::ParentsPage& page) {
    return ParentsView(page);
}

}  // namespace darsova::testing
