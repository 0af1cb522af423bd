#pragma once
// The averages tab's widgets, found by name (the tab keeps them to itself); a name the tab does
// not carry fails the test (MissingChild).
#include <QComboBox>
#include <QPushButton>

#include "darsova/ui/components/data_table.h"
#include "darsova/ui/modules/assessments/averages_tab.h"
#include "support/screens/named_child.h"

namespace darsova::testing {

struct AveragesView {
    explicit AveragesView(const ui::assessments::AveragesTab& tab)
        : group(child<QComboBox>(tab, "averages_group")),
          table(child<ui::components::DataTable>(tab, "averages_table")),
          student(child<QComboBox>(tab, "averages_student")),
          btn_print(child<QPushButton>(tab, "averages_print")) {}
    QComboBox* group;
    ui::components::DataTable* table;
    QComboBox* student;
    QPushButton* btn_print;
};
inline AveragesView averages_view(const ui::assessments::AveragesTab& tab) {
    return AveragesView(tab);
}

}  // namespace darsova::testing
