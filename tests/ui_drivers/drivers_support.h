#pragma once
// What the driver screens' tests share: the application object on the offscreen platform, a fresh
// database per test, actors with exactly the permissions under test, and drivers, licences and
// salaries written through the services.
#include <QDate>
#include <QString>
#include <cstdint>
#include <set>

#include "darsova/database/models/transport.h"
#include "darsova/services/security/access_control.h"
#include "darsova/ui/components/service_runner.h"
#include "support/actors.h"
#include "support/screens/screen_app.h"
#include "support/screens/screen_events.h"
#include "support/test_database.h"

namespace darsova::testing::drivers_ui {

using darsova::testing::every_permission;
using darsova::testing::every_permission_but;
using Id = std::int64_t;

class DriverScreenTest : public DatabaseTest {
  protected:
    void SetUp() override;
    ui::components::AppContext context(const std::set<QString>& permissions);

    Id add_driver(const QString& nom, const QString& prenom, const QString& cin,
                  const QString& telephone = QStringLiteral("0600000000"));
    // A seeded licence category ("B", "D"...).
    Id category(const QString& code);
    // A licence with its categories, stored as the licence service stores it.
    Id add_permit(Id driver, const QString& numero, const std::vector<Id>& categories,
                  const std::optional<QDate>& expires = std::nullopt);
    void add_salary(Id driver, const QString& amount, const QDate& start);
    long long count(const char* sql, Id id);
    void exec(const char* sql);
    // A file at `name` in a temporary folder of the test, holding `bytes`.
    QString file_with(const QString& name, const QByteArray& bytes);

    services::Actor admin;
};

}  // namespace darsova::testing::drivers_ui
