#pragma once
// The workers page ("workers"): the centre's workers who are not teachers, one tab per kind. The
// drivers tab comes first, shown only when the centre runs school transport. Each tab is built
// when first shown and only the tab in front is read.
#include <QTabWidget>
#include <QWidget>

#include "darsova/ui/components/lazy_tab.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/page.h"

namespace darsova::ui::drivers {
class DriversTab;
}

namespace darsova::ui::workers {

class WorkersPage : public QWidget, public Page {
    Q_OBJECT
  public:
    explicit WorkersPage(components::AppContext& ctx, QWidget* parent = nullptr);

    // Applies the feature switches, then reloads the tab in front.
    void refresh() override;
    bool auto_refresh() const override;

    // The drivers tab, built when needed.
    drivers::DriversTab* drivers();

    components::AppContext& ctx;
    QTabWidget* tabs = nullptr;
    components::LazyTab* drivers_tab = nullptr;

  public slots:
    // Shows the drivers tab exactly when the centre runs school transport (a failed read, shown,
    // counts as no). The window calls it again after the settings are saved.
    void apply_visibility();
};

}  // namespace darsova::ui::workers
