#pragma once
// The settings alerts tab's widgets, found by name (the tab keeps them to itself); a name it does
// not carry fails the test (MissingChild).
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "darsova/ui/components/data_table.h"
#include "darsova/ui/modules/settings/alerts_tab.h"
#include "support/screens/named_child.h"

namespace darsova::testing {

struct SettingsAlertsView {
    explicit SettingsAlertsView(const ui::settings::AlertsTab& tab)
        : threshold(child<QSpinBox>(tab, "alerts_threshold")),
          btn_save(child<QPushButton>(tab, "alerts_save")),
          parent_line(child<QLabel>(tab, "alerts_summary")),
          parents(child<ui::components::DataTable>(tab, "alerts_parents")),
          btn_export(child<QPushButton>(tab, "alerts_export")),
          btn_whatsapp(child<QPushButton>(tab, "alerts_whatsapp")),
          table(child<ui::components::DataTable>(tab, "alerts_table")),
          btn_edit(child<QPushButton>(tab, "alerts_edit")) {}
    QSpinBox* threshold;
    QPushButton* btn_save;
    QLabel* parent_line;
    ui::components::DataTable* parents;
    QPushButton* btn_export;
    QPushButton* btn_whatsapp;
    ui::components::DataTable* table;
    QPushButton* btn_edit;
};
inline SettingsAlertsView alerts_view(const ui::settings::AlertsTab& tab) {
    return SettingsAlertsView(tab);
}

}  // namespace darsova::testing
