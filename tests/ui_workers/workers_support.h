#pragma once
// What the workers screens' tests share: the application object on the offscreen platform, a fresh
// database per test, actors with exactly the permissions under test, and drivers and salaried
// staff written through the services.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <set>

#include "darsova/database/models/staff.h"
#include "darsova/services/security/access_control.h"
#include "darsova/ui/components/service_runner.h"
#include "support/actors.h"
#include "support/screens/screen_app.h"
#include "support/screens/screen_events.h"
#include "support/test_database.h"

namespace darsova::testing::workers_ui {

using darsova::testing::every_permission;
using darsova::testing::every_permission_but;
using Id = std::int64_t;

// Everything but the staff pay figures.
std::set<QString> without_staff_pay();

class WorkersScreenTest : public DatabaseTest {
  protected:
    void SetUp() override;
    ui::components::AppContext context(const std::set<QString>& permissions);

    Id add_driver(const QString& nom, const QString& prenom, const QString& cin);
    Id add_staff(const QString& categorie, const QString& nom, const QString& prenom, const QString& cin,
                 const QString& salary = QStringLiteral("3000"),
                 const QString& telephone = QStringLiteral("0600000000"));
    // The centre's answers: transport, and the declared staff categories (the others answered no).
    void declare(bool transport, const std::set<QString>& categories);
    models::PersonnelSalarie staff(Id id);
    long long count(const char* sql, Id id);
    void exec(const char* sql);
    // A file at `name` in a temporary folder of the test, holding `bytes`.
    QString file_with(const QString& name, const QByteArray& bytes);

    services::Actor admin;
};

}  // namespace darsova::testing::workers_ui
