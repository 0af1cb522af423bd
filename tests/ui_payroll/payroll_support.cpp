/*
 * Prepares the database that the payroll screen tests run on. SetUp() stores an admin with every
 * permission, and the year and settings helpers write through the services as that actor, so it
 * has to run first. context() stores a separate user, limited to the permissions a test asks for.
 */
#include "payroll_support.h"

#include <gtest/gtest.h>

#include "darsova/services/pedagogy/structure.h"
#include "darsova/services/settings/settings.h"
#include "support/actors.h"

namespace darsova::testing {

namespace {

// The call runs during static initialisation, before the tests start. The variable is never read,
// hence maybe_unused.
[[maybe_unused]] const auto* const registered = install_offscreen_app("test_ui_payroll");

}  // namespace

void PayrollScreenTest::SetUp() {
    DatabaseTest::SetUp();
    admin =
        write([](db::Session& s) { return make_actor(s, every_permission(), QStringLiteral("admin_test")); });
}

ui::components::AppContext PayrollScreenTest::context(const std::set<QString>& permissions) {
    // The context starts with no school year chosen, even when add_active_year() has been called.
    return {write([&](db::Session& s) { return numbered_actor(s, permissions); }), std::nullopt};
}

std::int64_t PayrollScreenTest::add_active_year(const QDate& start, const QDate& end) {
    return write([&](db::Session& s) {
        namespace ped = services::pedagogy;
        const auto year = ped::save_school_year(s, admin, QStringLiteral("Année test"), start, end);
        ped::set_active_year(s, admin, year.id);
        return year.id;
    });
}

void PayrollScreenTest::set_transport(bool on) {
    write([&](db::Session& s) { services::settings::save_transport_choice(s, admin, on); });
}

void PayrollScreenTest::set_staff(bool security, bool cleaning, bool admin_staff) {
    write([&](db::Session& s) {
        services::settings::save_staff_presence(s, admin,
                                                {{QStringLiteral("SAL_SECURITE"), security},
                                                 {QStringLiteral("SAL_NETTOYAGE"), cleaning},
                                                 {QStringLiteral("SAL_ADMIN"), admin_staff}});
    });
}

long long PayrollScreenTest::count(const char* sql) {
    // A query that gives no value counts as 0.
    return read([&](db::Session& s) { return s.scalar<long long>(sql).value_or(0); });
}

}  // namespace darsova::testing
