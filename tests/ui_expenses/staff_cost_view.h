#pragma once
// The staff cost overview's widgets, found by name (the tab keeps them to itself); a name the tab
// does not carry fails the test (MissingChild).
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <map>

#include "darsova/ui/components/data_table.h"
#include "darsova/ui/modules/expenses/staff_cost_tab.h"
#include "support/screens/named_child.h"

namespace darsova::testing {

struct StaffCostView {
    explicit StaffCostView(const ui::expenses::OverviewTab& tab)
        : m1(child<QComboBox>(tab, "overview_from")),
          m2(child<QComboBox>(tab, "overview_to")),
          btn_print(child<QPushButton>(tab, "overview_print")),
          table(child<ui::components::DataTable>(tab, "overview_table")) {
        for (const char* key : {"teachers", "drivers", "combined"})
            cards[QString::fromLatin1(key)] =
                child<QLabel>(tab, QStringLiteral("overview_") + QLatin1String(key));
    }
    QComboBox* m1;
    QComboBox* m2;
    QPushButton* btn_print;
    ui::components::DataTable* table;
    std::map<QString, QLabel*> cards;  // "teachers", "drivers", "combined": each card's body
};
inline StaffCostView staff_cost_view(const ui::expenses::OverviewTab& tab) {
    return StaffCostView(tab);
}

}  // namespace darsova::testing
