#pragma once
// The workers page ("workers"): the centre's workers who are not teachers, one tab per kind. The
// drivers tab comes first, shown only when the centre runs school transport; then one tab per
// salaried-staff category, shown only when the centre has declared that category. Each tab is
// built when first shown and only the tab in front is read. With no tab to show, a notice says why
// and where to answer, in place of the tabs.
#include <QLabel>
#include <QTabWidget>
#include <QWidget>
#include <array>
#include <map>

#include "darsova/database/stored_codes.h"
#include "darsova/ui/components/lazy_tab.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/page.h"

namespace darsova::ui::drivers {
class DriversTab;
}
namespace darsova::ui::staff {
class StaffManageTab;
}

namespace darsova::ui::workers {

// The staff tabs in tab order: a staff category and the key of its tab's title.
struct StaffTab {
    const char* categorie;
    const char* title;
};
inline constexpr std::array<StaffTab, 3> STAFF_TABS = {
    StaffTab{expense_category::SAL_SECURITE, "workers.tab_security"},
    StaffTab{expense_category::SAL_NETTOYAGE, "workers.tab_cleaning"},
    StaffTab{expense_category::SAL_ADMIN, "workers.tab_admin"}};

class WorkersPage : public QWidget, public Page {
    Q_OBJECT
  public:
    explicit WorkersPage(components::AppContext& ctx, QWidget* parent = nullptr);

    // Applies the feature switches, then reloads the tab in front.
    void refresh() override;
    bool auto_refresh() const override;

    // The drivers tab and a category's staff tab, built when needed.
    drivers::DriversTab* drivers();
    staff::StaffManageTab* staff(const QString& categorie);

    // Shows the drivers tab exactly when the centre runs school transport, and each staff tab
    // exactly when the centre has declared its category (not answered counts as no); with none of
    // them, the notice instead of the tabs. One read; a failed one, shown, hides them all. Again
    // each time the context announces the feature switches saved.
    void apply_visibility();

  private:
    // Tests, benchmarks and the screens' tour find the widgets by their names: the tabs are named
    // after their title keys ("workers.tab_cleaning" is "workers_tab_cleaning").
    components::AppContext& ctx;
    QTabWidget* tabs = nullptr;  // "workers_tabs"
    // Shown instead of the tabs when the centre declared no worker: "Info" (the theme's), own name
    // "workers_notice".
    QLabel* notice = nullptr;
    components::LazyTab* drivers_tab = nullptr;
    // One per category of STAFF_TABS.
    std::map<QString, components::LazyTab*> staff_tabs;
};

}  // namespace darsova::ui::workers
