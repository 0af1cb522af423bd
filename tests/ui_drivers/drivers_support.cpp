/*
 * Prepares the database of each driver screen test and offers short ways to fill it. SetUp comes
 * first, since it creates `admin`, the actor in whose name drivers, licences and salaries are
 * saved through the services. The actor of a screen is a separate one, written by context() with
 * the permissions passed, so what a screen allows does not depend on admin's rights. The
 * identifier from add_driver feeds add_permit and add_salary, and category() supplies those a
 * licence lists. count and exec bypass the services and run SQL directly.
 */
#include "drivers_support.h"

#include <QDir>
#include <QFile>

#include "darsova/services/driver_pay/pay_months.h"
#include "darsova/services/drivers/drivers.h"
#include "darsova/services/drivers/permits.h"
#include "support/actors.h"
#include "support/money_text.h"

namespace darsova::testing::drivers_ui {

namespace {

namespace ds = services::drivers;

[[maybe_unused]] const auto* const registered = install_offscreen_app("test_ui_drivers");

}  // namespace

void DriverScreenTest::SetUp() {
    // Set ahead of the base set-up, so that the flag already holds when that runs; admin follows
    // it because creating an actor needs the database.
    with_curriculum_ = false;
    DatabaseTest::SetUp();
    admin =
        write([](db::Session& s) { return make_actor(s, every_permission(), QStringLiteral("admin_test")); });
}

ui::components::AppContext DriverScreenTest::context(const std::set<QString>& permissions) {
    return {write([&](db::Session& s) { return numbered_actor(s, permissions); }), std::nullopt};
}

Id DriverScreenTest::add_driver(const QString& nom, const QString& prenom, const QString& cin,
                                const QString& telephone) {
    ds::DriverData d;
    d.nom = nom;
    d.prenom = prenom;
    d.cin = cin;
    d.telephone = telephone;
    return write([&](db::Session& s) { return ds::save_driver(s, admin, d).id; });
}

Id DriverScreenTest::category(const QString& code) {
    return read([&](db::Session& s) {
        // The result is dereferenced unchecked: the code must be one of the seeded categories.
        return *s.scalar<long long>("SELECT id FROM CATEGORIES_PERMIS WHERE code = ?", code);
    });
}

Id DriverScreenTest::add_permit(Id driver, const QString& numero, const std::vector<Id>& categories,
                                const std::optional<QDate>& expires) {
    ds::PermitData p;
    p.numero = numero;
    p.category_ids = categories;
    p.expires = expires;
    return write([&](db::Session& s) { return ds::save_permit(s, admin, driver, p).id; });
}

void DriverScreenTest::add_salary(Id driver, const QString& amount, const QDate& start) {
    write(
        [&](db::Session& s) { services::driver_pay::set_salary(s, admin, driver, money_of(amount), start); });
}

long long DriverScreenTest::count(const char* sql, Id id) {
    // A query that returns no row counts as 0.
    return read([&](db::Session& s) { return s.scalar<long long>(sql, id).value_or(0); });
}

void DriverScreenTest::exec(const char* sql) {
    write([&](db::Session& s) { s.exec(sql); });
}

QString DriverScreenTest::file_with(const QString& name, const QByteArray& bytes) {
    const QString folder = QDir(data_->path()).filePath(QStringLiteral("picked"));
    // mkpath also succeeds when the folder exists, so a test can make several files.
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name);
    // Opening for writing replaces a file of the same name. The destructor closes it on return, so
    // the bytes are written out before the caller uses the path.
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

}  // namespace darsova::testing::drivers_ui
