#include "darsova/ui/modules/payroll/expenses_page.h"

#include <QLabel>
#include <QVBoxLayout>
#include <optional>
#include <utility>
#include <vector>

#include "darsova/i18n/translation.h"
#include "darsova/services/settings_service.h"
#include "darsova/ui/components/lazy_tab.h"
#include "darsova/ui/components/tab_pages.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/expenses/expenses_tab.h"
#include "darsova/ui/modules/expenses/staff_cost_tab.h"
#include "darsova/ui/modules/payroll/teacher_pay_tab.h"

namespace darsova::ui::payroll {

namespace {

struct StaffCategory {
    const char* code;
    const char* title;
};
const StaffCategory STAFF_CATEGORIES[] = {
    {"SAL_SECURITE", "expenses.tab_security"},
    {"SAL_NETTOYAGE", "expenses.tab_cleaning"},
    {"SAL_ADMIN", "expenses.tab_admin"},
};

// The stand-in of a tab whose screen this build does not have: a notice that says so. Its entry is
// disabled by the caller.
QWidget* pending_tab() {
    auto* w = new QWidget;
    auto* layout = new QVBoxLayout(w);
    auto* info = new QLabel(i18n::tr("common.module_pending"));
    info->setObjectName(QStringLiteral("Info"));
    // Not wrapped: a label whose height follows its width makes the window's scroll area give the
    // whole page its preferred height, which pushes the pay tab's bars below a laptop's screen.
    layout->addWidget(info);
    layout->addStretch(1);
    return w;
}

}  // namespace

ExpensesPage::ExpensesPage(components::AppContext& context, QWidget* parent) : QWidget(parent), ctx(context) {
    setObjectName(QStringLiteral("Page"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(components::page_header(i18n::tr("nav.expenses")));
    tabs = new QTabWidget;

    // The screens not part of this build keep their place in the order, visibly disabled.
    std::vector<int> pending;
    const auto add_pending = [&](QWidget* w, const char* title) {
        const int index = tabs->addTab(w, i18n::tr(title));
        pending.push_back(index);
    };

    expenses = new components::LazyTab(
        [this](QWidget* holder) { return new expenses::ExpensesTab(ctx, holder); }, tabs);
    tabs->addTab(expenses, i18n::tr("expenses.tab_expenses"));
    // The overview shows teacher and driver pay and nothing else: without either right it would
    // be a tab of refusals.
    if (ctx.actor.can(QStringLiteral("paie_enseignants.voir")) ||
        ctx.actor.can(QStringLiteral("paie_chauffeurs.voir"))) {
        staff_costs = new components::LazyTab(
            [this](QWidget* holder) { return new expenses::OverviewTab(ctx, holder); }, tabs);
        tabs->addTab(staff_costs, i18n::tr("expenses.tab_costs"));
    }
    for (const auto& category : STAFF_CATEGORIES) {
        QWidget* stand_in = pending_tab();
        staff_wrappers.emplace(QString::fromLatin1(category.code), stand_in);
        add_pending(stand_in, category.title);
    }
    if (ctx.actor.can(QStringLiteral("paie_enseignants.voir"))) {
        teachers = new TeacherPayTab(ctx);
        tabs->addTab(teachers, i18n::tr("payroll.tab_teachers"));
    }
    if (ctx.actor.can(QStringLiteral("paie_chauffeurs.voir"))) {
        drivers = pending_tab();
        add_pending(drivers, "payroll.tab_drivers");
    }
    for (int index : pending) {
        tabs->setTabEnabled(index, false);
        tabs->setTabToolTip(index, i18n::tr("common.module_pending"));
    }

    // Until the settings are read (on the first show), the switched tabs stay hidden.
    for (const auto& [code, tab] : staff_wrappers) tabs->setTabVisible(tabs->indexOf(tab), false);
    if (drivers) tabs->setTabVisible(tabs->indexOf(drivers), false);

    components::follow_tabs(this, tabs);
    layout->addWidget(tabs);
}

expenses::ExpensesTab* ExpensesPage::journal() {
    return static_cast<components::LazyTab*>(expenses)->content_as<expenses::ExpensesTab>();
}

expenses::OverviewTab* ExpensesPage::staff_cost() {
    return staff_costs ? static_cast<components::LazyTab*>(staff_costs)->content_as<expenses::OverviewTab>()
                       : nullptr;
}

void ExpensesPage::refresh() {
    apply_staff_visibility();
    components::refresh_current_tab(tabs);
}

void ExpensesPage::apply_staff_visibility() {
    using Presence = std::vector<std::pair<QString, std::optional<bool>>>;
    const auto presence =
        components::query([](db::Session& s) { return services::settings_service::staff_presence(s); }, this)
            .value_or(Presence{});
    for (const auto& [code, tab] : staff_wrappers) {
        bool shown = false;
        for (const auto& [category, answer] : presence)
            if (category == code) shown = answer == true;
        tabs->setTabVisible(tabs->indexOf(tab), shown);
    }
    if (drivers) {
        const auto transport = components::query(
            [](db::Session& s) { return services::settings_service::transport_enabled(s); }, this);
        tabs->setTabVisible(tabs->indexOf(drivers), transport == true);
    }
}

}  // namespace darsova::ui::payroll
