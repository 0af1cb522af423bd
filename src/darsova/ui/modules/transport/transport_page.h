#pragma once
// The transport page ("transport"): the transport groups with their beneficiaries, the drivers,
// the vehicles, the drivers' due-date alerts, and the circuits with their pick-up points and
// planned trips (without this tab circuits and trips would be out of reach). Each tab is built on
// its first show and only the tab in front is read. A tab whose screen is not in this build keeps
// its place, disabled.
#include <QTabWidget>
#include <QWidget>
#include <cstdint>
#include <optional>

#include "darsova/ui/components/lazy_tab.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/page.h"

namespace darsova::ui::drivers {
class DriversTab;
}

namespace darsova::ui::components {
class DataTable;
}

namespace darsova::ui::transport {

class GroupsTab;

// The identifier of the table's selected row, or, with none selected, nothing after telling the
// user "transport.select_row" (parented to `parent`): the action that asked then stops.
std::optional<std::int64_t> selected_row(QWidget* parent, const components::DataTable* table);

class TransportPage : public QWidget, public Page {
    Q_OBJECT
  public:
    explicit TransportPage(components::AppContext& ctx, QWidget* parent = nullptr);

    // Reloads the tab in front, and only that one.
    void refresh() override;
    bool auto_refresh() const override;

    // The groups and drivers tabs, built when needed.
    GroupsTab* groups();
    drivers::DriversTab* drivers();
    // The content of one of the tabs below when it is a built-on-first-show tab (built when
    // needed), else null.
    template <class T>
    T* content(QWidget* tab) {
        auto* lazy = qobject_cast<components::LazyTab*>(tab);
        return lazy ? lazy->content_as<T>() : nullptr;
    }

  private:
    // Adds a tab built on its first show by `make`, titled tr(title) and named after it.
    QWidget* add_tab(components::LazyTab::Make make, const char* title);

    // Tests, benchmarks and the screens' tour find the widgets by their names: the tabs are named
    // after their title keys ("transport.tab_groups" is "transport_tab_groups").
    components::AppContext& ctx;
    QTabWidget* tabs = nullptr;  // "transport_tabs"
    QWidget* groups_tab = nullptr;
    QWidget* drivers_tab = nullptr;
    QWidget* vehicles_tab = nullptr;
    QWidget* alerts_tab = nullptr;
    QWidget* circuits_tab = nullptr;
};

}  // namespace darsova::ui::transport
