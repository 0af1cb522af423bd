/*
 * Maps each navigation key to a function that builds its page, and tells whether showing a page
 * reloads it. Calling page_factories() builds no page: one is created each time its factory is
 * called.
 */
#include "darsova/ui/page_registry.h"

#include "darsova/ui/modules/assessments/assessments_page.h"
#include "darsova/ui/modules/attendance/attendance_page.h"
#include "darsova/ui/modules/dashboard/dashboard_page.h"
#include "darsova/ui/modules/documents/documents_page.h"
#include "darsova/ui/modules/expenses/expenses_page.h"
#include "darsova/ui/modules/finance/finance_page.h"
#include "darsova/ui/modules/groups/groups_page.h"
#include "darsova/ui/modules/parents/parents_page.h"
#include "darsova/ui/modules/pedagogy/pedagogy_page.h"
#include "darsova/ui/modules/registrations/registrations_page.h"
#include "darsova/ui/modules/settings/settings_page.h"
#include "darsova/ui/modules/statistics/statistics_page.h"
#include "darsova/ui/modules/students/students_page.h"
#include "darsova/ui/modules/teachers/teachers_page.h"
#include "darsova/ui/modules/timetable/timetable_page.h"
#include "darsova/ui/modules/transport/transport_page.h"
#include "darsova/ui/modules/users/users_page.h"
#include "darsova/ui/modules/workers/workers_page.h"

namespace darsova::ui {

// The order of the entries below has no effect, since the map sorts by key and the side bar
// follows NAV. The keys must be spelled as in NAV: a misspelled one still compiles, but its
// navigation entry then opens the pending page. Assigning a key twice silently keeps the later
// factory.
PageFactories page_factories() {
    PageFactories factories;
    // Each screen module adds its page here as it is built; until then its navigation entry opens
    // the pending page.
    factories[QStringLiteral("dashboard")] = [](components::AppContext& ctx) {
        // Created without a parent, so the page belongs to whoever called the factory. The page is
        // given the context by reference, which is why the context has to outlive it.
        return new dashboard::DashboardPage(ctx);
    };
    factories[QStringLiteral("students")] = [](components::AppContext& ctx) {
        return new students::StudentsPage(ctx);
    };
    factories[QStringLiteral("groups")] = [](components::AppContext& ctx) {
        return new groups::GroupsPage(ctx);
    };
    factories[QStringLiteral("pedagogy")] = [](components::AppContext& ctx) {
        return new pedagogy::PedagogyPage(ctx);
    };
    factories[QStringLiteral("parents")] = [](components::AppContext& ctx) {
        return new parents::ParentsPage(ctx);
    };
    factories[QStringLiteral("registrations")] = [](components::AppContext& ctx) {
        return new registrations::RegistrationsPage(ctx);
    };
    factories[QStringLiteral("expenses")] = [](components::AppContext& ctx) {
        return new expenses::ExpensesPage(ctx);
    };
    factories[QStringLiteral("finance")] = [](components::AppContext& ctx) {
        return new finance::FinancePage(ctx);
    };
    factories[QStringLiteral("attendance")] = [](components::AppContext& ctx) {
        return new attendance::AttendancePage(ctx);
    };
    factories[QStringLiteral("assessments")] = [](components::AppContext& ctx) {
        return new assessments::AssessmentsPage(ctx);
    };
    factories[QStringLiteral("teachers")] = [](components::AppContext& ctx) {
        return new teachers::TeachersPage(ctx);
    };
    factories[QStringLiteral("timetable")] = [](components::AppContext& ctx) {
        return new timetable::TimetablePage(ctx);
    };
    factories[QStringLiteral("transport")] = [](components::AppContext& ctx) {
        return new transport::TransportPage(ctx);
    };
    // No right is checked here: the permission that shows an entry is the one paired with its key
    // in NAV, for this page CHAUFFEURS_VOIR.
    factories[QStringLiteral("workers")] = [](components::AppContext& ctx) {
        return new workers::WorkersPage(ctx);
    };
    factories[QStringLiteral("users")] = [](components::AppContext& ctx) {
        return new users::UsersPage(ctx);
    };
    factories[QStringLiteral("statistics")] = [](components::AppContext& ctx) {
        return new statistics::StatisticsPage(ctx);
    };
    factories[QStringLiteral("documents")] = [](components::AppContext& ctx) {
        return new documents::DocumentsPage(ctx);
    };
    factories[QStringLiteral("settings")] = [](components::AppContext& ctx) {
        return new settings::SettingsPage(ctx);
    };
    // The factories capture nothing, so the map can be copied and kept after this call.
    return factories;
}

// The key is left unnamed because the answer does not depend on it; a key unknown to NAV also
// gives true.
bool key_refresh_on_show(const QString&) {
    return true;
}

}  // namespace darsova::ui
