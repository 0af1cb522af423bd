#include "darsova/ui/modules/expenses/expenses_page.h"

#include <QVBoxLayout>
#include <optional>
#include <utility>
#include <vector>

#include "darsova/database/stored_codes.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/settings/settings.h"
#include "darsova/ui/components/app_events.h"
#include "darsova/ui/components/lazy_tab.h"
#include "darsova/ui/components/tab_pages.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/expenses/expenses_tab.h"
#include "darsova/ui/modules/expenses/staff_cost_tab.h"
#include "darsova/ui/modules/payroll/driver_pay_tab.h"
#include "darsova/ui/modules/payroll/staff_pay_tab.h"
#include "darsova/ui/modules/payroll/teacher_pay_tab.h"

namespace darsova::ui::expenses {

namespace {

struct StaffCategory {
    const char* code;
    const char* title;
};
const StaffCategory STAFF_CATEGORIES[] = {
    {expense_category::SAL_SECURITE, "expenses.tab_security"},
    {expense_category::SAL_NETTOYAGE, "expenses.tab_cleaning"},
    {expense_category::SAL_ADMIN, "expenses.tab_admin"},
};

}  // namespace

ExpensesPage::ExpensesPage(components::AppContext& context, QWidget* parent) : QWidget(parent), ctx(context) {
    setObjectName(QStringLiteral("Page"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(components::page_header(i18n::tr("nav.expenses")));
    tabs = components::named(new QTabWidget, "expenses_tabs");
    // Each tab titled by its key and named after it: "payroll.tab_teachers" is "payroll_tab_teachers".
    const auto add_tab = [this](QWidget* tab, const char* title) {
        tab->setObjectName(QString::fromLatin1(title).replace(QLatin1Char('.'), QLatin1Char('_')));
        return tabs->addTab(tab, i18n::tr(title));
    };

    expenses =
        new components::LazyTab([this](QWidget* holder) { return new ExpensesTab(ctx, holder); }, tabs);
    add_tab(expenses, "expenses.tab_expenses");
    // The overview shows teacher and driver pay and nothing else: without either right it would
    // be a tab of refusals.
    if (ctx.actor.can(perm::PAIE_ENSEIGNANTS_VOIR) || ctx.actor.can(perm::PAIE_CHAUFFEURS_VOIR)) {
        staff_costs =
            new components::LazyTab([this](QWidget* holder) { return new OverviewTab(ctx, holder); }, tabs);
        add_tab(staff_costs, "expenses.tab_costs");
    }
    // The staff tabs stand for every user, as the settings declare them; without the right to see
    // staff pay a tab is disabled, and it reads nothing.
    const bool staff_pay = ctx.actor.can(perm::PAIE_PERSONNEL_VOIR);
    // The pay tabs are built on their first show too: five pay tabs built at once would make the
    // page's first open several times slower than its journal alone.
    for (const auto& category : STAFF_CATEGORIES) {
        const QString code = QString::fromLatin1(category.code);
        auto* tab = new components::LazyTab(
            [this, code](QWidget* holder) { return new payroll::StaffPayTab(ctx, code, holder); }, tabs);
        staff_tabs.emplace(code, tab);
        tabs->setTabEnabled(add_tab(tab, category.title), staff_pay);
    }
    if (ctx.actor.can(perm::PAIE_ENSEIGNANTS_VOIR)) {
        teachers = new components::LazyTab(
            [this](QWidget* holder) { return new payroll::TeacherPayTab(ctx, holder); }, tabs);
        add_tab(teachers, "payroll.tab_teachers");
    }
    if (ctx.actor.can(perm::PAIE_CHAUFFEURS_VOIR)) {
        drivers = new components::LazyTab(
            [this](QWidget* holder) { return new payroll::DriverPayTab(ctx, holder); }, tabs);
        add_tab(drivers, "payroll.tab_drivers");
    }

    // Until the settings are read (on the first show), the switched tabs stay hidden.
    for (const auto& [code, tab] : staff_tabs) tabs->setTabVisible(tabs->indexOf(tab), false);
    if (drivers) tabs->setTabVisible(tabs->indexOf(drivers), false);

    components::follow_tabs(this, tabs);
    components::follow_setting(this, ctx, components::Setting::Features,
                               [this] { apply_staff_visibility(); });
    layout->addWidget(tabs);
}

ExpensesTab* ExpensesPage::journal() {
    return static_cast<components::LazyTab*>(expenses)->content_as<expenses::ExpensesTab>();
}

OverviewTab* ExpensesPage::staff_cost() {
    return staff_costs ? static_cast<components::LazyTab*>(staff_costs)->content_as<expenses::OverviewTab>()
                       : nullptr;
}

payroll::StaffPayTab* ExpensesPage::staff_pay(const QString& categorie) {
    const auto it = staff_tabs.find(categorie);
    return it == staff_tabs.end() ? nullptr : it->second->content_as<payroll::StaffPayTab>();
}

payroll::TeacherPayTab* ExpensesPage::teacher_pay() {
    return teachers ? teachers->content_as<payroll::TeacherPayTab>() : nullptr;
}

payroll::DriverPayTab* ExpensesPage::driver_pay() {
    return drivers ? drivers->content_as<payroll::DriverPayTab>() : nullptr;
}

void ExpensesPage::refresh() {
    apply_staff_visibility();
    components::refresh_current_tab(tabs);
}

void ExpensesPage::apply_staff_visibility() {
    using Presence = std::vector<std::pair<QString, std::optional<bool>>>;
    const auto presence =
        components::query([](db::Session& s) { return services::settings::staff_presence(s); }, this)
            .value_or(Presence{});
    for (const auto& [code, tab] : staff_tabs) {
        bool shown = false;
        for (const auto& [category, answer] : presence)
            if (category == code) shown = answer == true;
        tabs->setTabVisible(tabs->indexOf(tab), shown);
    }
    if (drivers) {
        const auto transport =
            components::query([](db::Session& s) { return services::settings::transport_enabled(s); }, this);
        tabs->setTabVisible(tabs->indexOf(drivers), transport == true);
    }
}

}  // namespace darsova::ui::expenses
