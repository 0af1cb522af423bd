/*
 * Prepares the database, the actors and the sample people that the workers' screen tests run on.
 * SetUp has to come first, because drivers, staff and declared categories are all saved in the
 * name of the admin it creates. People go in through the same services as the application's own,
 * while count and exec take raw SQL for checks and for states a test forces, such as a renamed
 * table.
 */
#include "workers_support.h"

#include <QDir>
#include <QFile>

#include "darsova/database/base.h"
#include "darsova/services/drivers/drivers.h"
#include "darsova/services/settings/settings.h"
#include "darsova/services/staff/staff.h"
#include "support/actors.h"
#include "support/money_text.h"

namespace darsova::testing::workers_ui {

namespace {

// Initialising this variable is what makes the call; its value is never read, hence maybe_unused.
[[maybe_unused]] const auto* const registered = install_offscreen_app("test_ui_workers");

}  // namespace

// Takes away the right to see pay alone; paie_personnel.gerer stays.
std::set<QString> without_staff_pay() {
    return every_permission_but({"paie_personnel.voir"});
}

void WorkersScreenTest::SetUp() {
    // Set before the base SetUp so that it is already in force when that runs.
    with_curriculum_ = false;
    DatabaseTest::SetUp();
    admin =
        write([](db::Session& s) { return make_actor(s, every_permission(), QStringLiteral("admin_test")); });
}

// Each call writes an actor to the database, so make the context before counting statements.
ui::components::AppContext WorkersScreenTest::context(const std::set<QString>& permissions) {
    return {write([&](db::Session& s) { return numbered_actor(s, permissions); }), std::nullopt};
}

Id WorkersScreenTest::add_driver(const QString& nom, const QString& prenom, const QString& cin) {
    services::drivers::DriverData d;
    d.nom = nom;
    d.prenom = prenom;
    d.cin = cin;
    d.telephone = QStringLiteral("0600000000");
    return write([&](db::Session& s) { return services::drivers::save_driver(s, admin, d).id; });
}

Id WorkersScreenTest::add_staff(const QString& categorie, const QString& nom, const QString& prenom,
                                const QString& cin, const QString& salary, const QString& telephone) {
    services::staff::StaffData d;
    d.categorie = categorie;
    d.nom = nom;
    d.prenom = prenom;
    // An empty CIN is left unset rather than saved as empty text.
    if (!cin.isEmpty()) d.cin = cin;
    d.telephone = telephone;
    d.salaire_mensuel = optional_money_of(i18n::Value(salary));
    return write([&](db::Session& s) { return services::staff::save_staff(s, admin, d).id; });
}

void WorkersScreenTest::declare(bool transport, const std::set<QString>& categories) {
    write([&](db::Session& s) {
        namespace settings = services::settings;
        settings::save_transport_choice(s, admin, transport);
        std::vector<std::pair<QString, bool>> presence;
        // Each known category gets an explicit answer, and those not named are saved as no. So
        // declare(true, {}) means "answered, no staff", which differs from never having answered.
        for (const char* code : models::STAFF_CATEGORIES)
            presence.emplace_back(QString::fromLatin1(code), categories.count(QString::fromLatin1(code)) > 0);
        settings::save_staff_presence(s, admin, presence);
    });
}

models::PersonnelSalarie WorkersScreenTest::staff(Id id) {
    return read([&](db::Session& s) { return db::get<models::PersonnelSalarie>(s, id); });
}

// The SQL needs one placeholder, for the id; a query without a result counts as 0.
long long WorkersScreenTest::count(const char* sql, Id id) {
    return read([&](db::Session& s) { return s.scalar<long long>(sql, id).value_or(0); });
}

void WorkersScreenTest::exec(const char* sql) {
    write([&](db::Session& s) { s.exec(sql); });
}

// The file is closed when f goes out of scope, so its bytes are written out before the caller
// opens the path.
QString WorkersScreenTest::file_with(const QString& name, const QByteArray& bytes) {
    const QString folder = QDir(data_->path()).filePath(QStringLiteral("picked"));
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

}  // namespace darsova::testing::workers_ui
