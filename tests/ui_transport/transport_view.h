#pragma once
// The transport page's tabs and the vehicles and alerts tabs' widgets, found by name (they keep
// them to themselves); a name they do not carry fails the test (MissingChild).
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/lazy_tab.h"
#include "darsova/ui/modules/transport/alerts_tab.h"
#include "darsova/ui/modules/transport/transport_page.h"
#include "darsova/ui/modules/transport/vehicles_tab.h"
#include "support/screens/named_child.h"

namespace darsova::testing {

// The tabs are named after their title keys ("transport.tab_groups" is "transport_tab_groups").
// Those whose screen may not be in the build are plain widgets: a stand-in need not be built lazily.
struct TransportPageView {
    explicit TransportPageView(const ui::transport::TransportPage& page)
        : tabs(child<QTabWidget>(page, "transport_tabs")),
          groups_tab(child<ui::components::LazyTab>(page, "transport_tab_groups")),
          drivers_tab(child<ui::components::LazyTab>(page, "transport_tab_drivers")),
          vehicles_tab(child<QWidget>(page, "transport_tab_vehicles")),
          alerts_tab(child<QWidget>(page, "transport_tab_alerts")),
          circuits_tab(child<QWidget>(page, "transport_tab_circuits")) {}
    QTabWidget* tabs;
    ui::components::LazyTab* groups_tab;
    ui::components::LazyTab* drivers_tab;
    QWidget* vehicles_tab;
    QWidget* alerts_tab;
    QWidget* circuits_tab;
};
inline TransportPageView transport_view(const ui::transport::TransportPage& page) {
    return TransportPageView(page);
}

struct VehiclesTabView {
    explicit VehiclesTabView(const ui::transport::VehiclesTab& tab)
        : table(child<ui::components::DataTable>(tab, "vehicles_table")),
          btn_new(child<QPushButton>(tab, "vehicles_new")),
          btn_edit(child<QPushButton>(tab, "vehicles_edit")) {}
    ui::components::DataTable* table;
    QPushButton* btn_new;
    QPushButton* btn_edit;
};
inline VehiclesTabView vehicles_view(const ui::transport::VehiclesTab& tab) {
    return VehiclesTabView(tab);
}

// The summary's object name is the theme's ("Info" or "Alert", as the alerts found); it goes by
// its own name beside it.
struct AlertsTabView {
    explicit AlertsTabView(const ui::transport::AlertsTab& tab)
        : summary(child<QLabel>(tab, "alerts_summary")),
          table(child<ui::components::DataTable>(tab, "alerts_table")),
          btn_print(child<QPushButton>(tab, "alerts_print")) {}
    QLabel* summary;
    ui::components::DataTable* table;
    QPushButton* btn_print;
};
inline AlertsTabView alerts_view(const ui::transport::AlertsTab& tab) {
    return AlertsTabView(tab);
}

}  // namespace darsova::testing
