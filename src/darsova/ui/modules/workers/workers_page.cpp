#include "darsova/ui/modules/workers/workers_page.h"

#include <QVBoxLayout>

#include "darsova/i18n/translation.h"
#include "darsova/services/settings_service.h"
#include "darsova/ui/components/tab_pages.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/drivers/drivers_tab.h"

namespace darsova::ui::workers {

WorkersPage::WorkersPage(components::AppContext& context, QWidget* parent) : QWidget(parent), ctx(context) {
    setObjectName(QStringLiteral("Page"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(components::page_header(i18n::tr("nav.workers")));
    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("workers_tabs"));
    drivers_tab = new components::LazyTab(
        [this](QWidget* holder) { return new drivers::DriversTab(ctx, holder); }, tabs);
    tabs->addTab(drivers_tab, i18n::tr("workers.tab_drivers"));
    components::follow_tabs(this, tabs);  // after adding: adding reads nothing
    layout->addWidget(tabs, 1);
}

void WorkersPage::refresh() {
    apply_visibility();
    components::refresh_current_tab(tabs);
}

bool WorkersPage::auto_refresh() const {
    return components::current_tab_auto_refresh(tabs);
}

drivers::DriversTab* WorkersPage::drivers() {
    return drivers_tab->content_as<drivers::DriversTab>();
}

void WorkersPage::apply_visibility() {
    const auto transport = components::query(
        [](db::Session& s) { return services::settings_service::transport_enabled(s); }, this);
    tabs->setTabVisible(tabs->indexOf(drivers_tab), transport == true);
}

}  // namespace darsova::ui::workers
