#pragma once
// What the users screens' tests share: the application on the offscreen platform, a fresh
// database per test, an administrator, accounts made through the access service with a known
// password (hashed at a low count), and journal records written as the journal writer writes them.
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>
#include <set>

#include "darsova/services/security/access_control.h"
#include "darsova/ui/components/service_runner.h"
#include "support/actors.h"
#include "support/screens/screen_app.h"
#include "support/screens/screen_events.h"
#include "support/test_database.h"

namespace darsova::testing::users_ui {

using darsova::testing::every_permission;
using darsova::testing::every_permission_but;
using Id = std::int64_t;

inline const QString PASSWORD = QStringLiteral("secret-123");

class UsersScreenTest : public DatabaseTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A context acting with exactly these permissions (its own stored account).
    ui::components::AppContext context(const std::set<QString>& permissions);
    // An account made by the administrator, with PASSWORD; its actor as a sign-in builds it.
    Id add_user(const QString& full_name, const QString& username, const QString& role_code);
    services::Actor actor_of(Id user_id);
    Id role_id(const QString& code);
    std::set<QString> role_codes(Id role);
    long long count(const char* sql, Id id);
    // One journal record at that moment.
    void journal(const QDateTime& when, const QString& user, const QString& action, const QString& entity,
                 const std::optional<QString>& details = std::nullopt);

    services::Actor admin;
};

}  // namespace darsova::testing::users_ui
