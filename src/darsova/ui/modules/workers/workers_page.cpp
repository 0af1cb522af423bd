/*
 * Builds one lazy tab for the drivers and one per staff category, then shows or hides them
 * according to the centre's settings. All the tabs exist from construction, and apply_visibility()
 * only changes which can be seen. It runs on refresh() and whenever the feature switches are
 * saved. Both methods compare the tab in front before and after, so that a change of front tab and
 * a refresh do not read the same tab twice.
 */
#include "darsova/ui/modules/workers/workers_page.h"

#include <QSignalBlocker>
#include <QVBoxLayout>

#include "darsova/database/permission_codes.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/settings/settings.h"
#include "darsova/ui/components/app_events.h"
#include "darsova/ui/components/own_name.h"
#include "darsova/ui/components/tab_pages.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/drivers/drivers_tab.h"
#include "darsova/ui/modules/staff/staff_manage_tab.h"

namespace darsova::ui::workers {

namespace {

// The defaults mean nothing to show, which is what a failed read falls back to. An empty answer is
// a category on which the centre has not answered.
struct Switches {
    bool transport = false;
    std::vector<std::pair<QString, std::optional<bool>>> staff;
};

// A tab's object name: its title key, "workers.tab_cleaning" named "workers_tab_cleaning".
QString tab_name(const char* title) {
    return QString::fromLatin1(title).replace(QLatin1Char('.'), QLatin1Char('_'));
}

}  // namespace

WorkersPage::WorkersPage(components::AppContext& context, QWidget* parent) : QWidget(parent), ctx(context) {
    setObjectName(QStringLiteral("Page"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(components::page_header(i18n::tr("nav.workers")));
    notice = components::own_name(
        components::named(
            new QLabel(i18n::tr("workers.nothing_declared") + u' ' +
                           i18n::tr(ctx.actor.can(perm::PARAMETRES_GERER) ? "workers.declare_in_settings"
                                                                          : "workers.declare_by_manager"),
                       this),
            "Info"),
        "workers_notice");
    notice->setWordWrap(true);
    // Hidden until apply_visibility() has read the settings, so it does not claim that nothing is
    // declared before that is known.
    notice->hide();
    layout->addWidget(notice);
    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("workers_tabs"));
    drivers_tab = new components::LazyTab(
        [this](QWidget* holder) { return new drivers::DriversTab(ctx, holder); }, tabs);
    drivers_tab->setObjectName(tab_name("workers.tab_drivers"));
    tabs->addTab(drivers_tab, i18n::tr("workers.tab_drivers"));
    for (const StaffTab& t : STAFF_TABS) {
        // Copied into the factory below, which may run long after this loop, when the tab is first
        // shown.
        const QString code = QString::fromLatin1(t.categorie);
        auto* tab = new components::LazyTab(
            [this, code](QWidget* holder) { return new staff::StaffManageTab(ctx, code, holder); }, tabs);
        tab->setObjectName(tab_name(t.title));
        // The map is sorted by code, so walking it does not follow the tab order;
        // apply_visibility() therefore finds each position with indexOf.
        staff_tabs[code] = tab;
        tabs->addTab(tab, i18n::tr(t.title));
    }
    components::follow_tabs(this, tabs);  // after adding: adding reads nothing
    components::follow_setting(this, ctx, components::Setting::Features, [this] { apply_visibility(); });
    layout->addWidget(tabs, 1);
    layout->addStretch(0);
}

void WorkersPage::refresh() {
    QWidget* before = tabs->currentWidget();
    apply_visibility();  // reads the tab it brings to the front, if any
    // If the drivers tab was in front and transport has just been switched off, a declared staff
    // tab takes its place and has already been read above.
    if (tabs->currentWidget() == before) components::refresh_current_tab(tabs);
}

bool WorkersPage::auto_refresh() const {
    return components::current_tab_auto_refresh(tabs);
}

drivers::DriversTab* WorkersPage::drivers() {
    return drivers_tab->content_as<drivers::DriversTab>();
}

staff::StaffManageTab* WorkersPage::staff(const QString& categorie) {
    const auto it = staff_tabs.find(categorie);
    // A category outside STAFF_TABS gives a null pointer, which the caller must test for.
    return it == staff_tabs.end() ? nullptr : it->second->content_as<staff::StaffManageTab>();
}

void WorkersPage::apply_visibility() {
    const auto read = components::query(
        [](db::Session& s) {
            namespace settings = services::settings;
            return Switches{settings::transport_enabled(s), settings::staff_presence(s)};
        },
        this);
    const Switches on = read.value_or(Switches{});
    QWidget* before = tabs->currentWidget();
    {
        // Tabs hidden one after the other would each bring the next one forward, and have it
        // built and read, on the way to the one that stays in front.
        const QSignalBlocker quiet(tabs);
        tabs->setTabVisible(tabs->indexOf(drivers_tab), on.transport);
        bool any = on.transport;
        for (const auto& [code, tab] : staff_tabs) {
            // A category missing from the settings stays hidden, and so does an unanswered one: an
            // empty optional is not equal to true.
            bool declared = false;
            for (const auto& [category, answer] : on.staff)
                if (category == code) declared = answer == true;
            tabs->setTabVisible(tabs->indexOf(tab), declared);
            any = any || declared;
        }
        // With no tab to show, the drivers tab stays the one in front, out of sight.
        if (!any) tabs->setCurrentWidget(drivers_tab);
        tabs->setVisible(any);
        notice->setVisible(!any);
    }
    // The blocked signals kept the change of tab from being announced, so the new front tab has to
    // be read here.
    if (tabs->currentWidget() != before) components::refresh_current_tab(tabs);
}

}  // namespace darsova::ui::workers
