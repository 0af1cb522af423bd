#include "darsova/ui/modules/settings/settings_page.h"

#include <QLabel>
#include <QVBoxLayout>

#include "darsova/i18n/translation.h"
#include "darsova/ui/components/lazy_tab.h"
#include "darsova/ui/components/tab_pages.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/settings/alerts_tab.h"
#include "darsova/ui/modules/settings/backup_tab.h"
#include "darsova/ui/modules/settings/centre_tab.h"
#include "darsova/ui/modules/settings/currency_tab.h"
#include "darsova/ui/modules/settings/payments_tab.h"

namespace darsova::ui::settings {

namespace {

// A tab built on its first show, inside the holder the tab widget shows.
template <class Tab>
QWidget* lazy(components::AppContext& ctx) {
    return new components::LazyTab([&ctx](QWidget* holder) { return new Tab(ctx, holder); });
}

// Adds the tab with its title and its name.
void add_tab(QTabWidget* tabs, QWidget* tab, const char* title, const char* name) {
    tabs->addTab(components::named(tab, name), i18n::tr(title));
}

}  // namespace

SettingsPage::SettingsPage(components::AppContext& context, QWidget* parent) : QWidget(parent), ctx(context) {
    setObjectName(QStringLiteral("Page"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(components::page_header(i18n::tr("nav.settings")));
    tabs = components::named(new QTabWidget(this), "settings_tabs");

    // One line a tab, in the order they are shown.
    add_tab(tabs, lazy<CentreTab>(ctx), "settings.tab_centre", "settings_centre");
    add_tab(tabs, lazy<CurrencyTab>(ctx), "settings.tab_currency", "settings_currency");
    add_tab(tabs, lazy<PaymentsTab>(ctx), "settings.tab_payments", "settings_payments");
    add_tab(tabs, lazy<AlertsTab>(ctx), "settings.tab_alerts", "settings_alerts");
    add_tab(tabs, lazy<BackupTab>(ctx), "settings.tab_backup", "settings_backup");

    // Connected last: adding the tabs reads nothing.
    components::follow_tabs(this, tabs);
    layout->addWidget(tabs);

    // Not wrapped: a label whose height follows its width would make the scroll area give the
    // page its preferred height.
    // The page is named by the menu's own text, so the two never drift apart.
    const QString note =
        i18n::tr("settings.pedagogy_note", {{QStringLiteral("page"), i18n::tr("nav.pedagogy")}});
    layout->addWidget(components::named(new QLabel(note, this), "Muted"));
}

void SettingsPage::refresh() {
    components::refresh_current_tab(tabs);
}

bool SettingsPage::auto_refresh() const {
    return components::current_tab_auto_refresh(tabs);
}

}  // namespace darsova::ui::settings
