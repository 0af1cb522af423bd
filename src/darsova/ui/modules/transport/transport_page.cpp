/*
 * Puts five tabs under one header, each wrapped in a LazyTab that holds a function to build the
 * screen. Refreshing is passed on to the tab in front, while groups() and drivers() reach through
 * the wrapper to the screen itself. selected_row() is a helper apart from the page, for actions
 * that need a selected row.
 */
#include "darsova/ui/modules/transport/transport_page.h"

#include <QVBoxLayout>

#include "darsova/i18n/translation.h"
#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/prompts.h"
#include "darsova/ui/components/tab_pages.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/drivers/drivers_tab.h"
#include "darsova/ui/modules/transport/alerts_tab.h"
#include "darsova/ui/modules/transport/circuits_tab.h"
#include "darsova/ui/modules/transport/groups_tab.h"
#include "darsova/ui/modules/transport/vehicles_tab.h"

namespace darsova::ui::transport {

std::optional<std::int64_t> selected_row(QWidget* parent, const components::DataTable* table) {
    const QVariant id = table->selected_id();
    // Tested before converting, because toLongLong() on an invalid QVariant gives 0, which would
    // pass for an identifier.
    if (!id.isValid()) {
        components::prompts().info(parent, i18n::tr("transport.select_row"));
        return std::nullopt;
    }
    return id.toLongLong();
}

TransportPage::TransportPage(components::AppContext& context, QWidget* parent)
    : QWidget(parent), ctx(context) {
    setObjectName(QStringLiteral("Page"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(components::page_header(i18n::tr("nav.transport")));
    // Must exist before the add_tab() calls, which use it as parent and container.
    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("transport_tabs"));
    // One line per tab, in tab order: a stand-in becomes its screen by changing its own line.
    groups_tab = add_tab([this](QWidget* h) { return new GroupsTab(ctx, h); }, "transport.tab_groups");
    drivers_tab =
        add_tab([this](QWidget* h) { return new drivers::DriversTab(ctx, h); }, "transport.tab_drivers");
    vehicles_tab = add_tab([this](QWidget* h) { return new VehiclesTab(ctx, h); }, "transport.tab_vehicles");
    alerts_tab = add_tab([this](QWidget* h) { return new AlertsTab(ctx, h); }, "transport.tab_alerts");
    circuits_tab = add_tab([this](QWidget* h) { return new CircuitsTab(ctx, h); }, "transport.tab_circuits");
    components::follow_tabs(this, tabs);  // after adding: adding reads nothing
    layout->addWidget(tabs, 1);
}

// `make` runs after this returns, so what it captures, here the page, must still be alive then.
QWidget* TransportPage::add_tab(components::LazyTab::Make make, const char* title) {
    auto* tab = new components::LazyTab(std::move(make), tabs);
    // Named from the key, not the translated title, so the name is the same in every language.
    tab->setObjectName(QString::fromLatin1(title).replace(QLatin1Char('.'), QLatin1Char('_')));
    tabs->addTab(tab, i18n::tr(title));
    return tab;
}

void TransportPage::refresh() {
    components::refresh_current_tab(tabs);
}

bool TransportPage::auto_refresh() const {
    return components::current_tab_auto_refresh(tabs);
}

GroupsTab* TransportPage::groups() {
    return content<GroupsTab>(groups_tab);
}

drivers::DriversTab* TransportPage::drivers() {
    return content<drivers::DriversTab>(drivers_tab);
}

}  // namespace darsova::ui::transport
