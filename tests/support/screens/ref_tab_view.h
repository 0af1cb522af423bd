#pragma once
// A reference tab's widgets, found by name under the tab (the tab keeps them to itself; a page may
// hold several tabs, each with its own); a name the tab does not carry fails the test
// (MissingChild).
#include <QPushButton>

#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/ref_tab.h"
#include "support/screens/named_child.h"

namespace darsova::testing {

struct RefTabView {
    explicit RefTabView(const ui::components::RefTab& tab)
        : table(child<ui::components::DataTable>(tab, "ref_table")),
          btn_new(child<QPushButton>(tab, "ref_new")),
          btn_save(child<QPushButton>(tab, "ref_save")) {}
    ui::components::DataTable* table;
    QPushButton* btn_new;
    QPushButton* btn_save;
};
inline RefTabView ref_view(const ui::components::RefTab& tab) {
    return RefTabView(tab);
}

}  // namespace darsova::testing
