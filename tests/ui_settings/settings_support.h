#pragma once
// What the settings tabs' tests share: the application object on the offscreen platform (once for
// the whole program), a fresh database per test, and actors holding exactly the permissions under
// test.
#include <QString>
#include <cstdint>
#include <set>

#include "darsova/services/security/access_control.h"
#include "darsova/ui/components/service_runner.h"
#include "support/actors.h"
#include "support/screens/screen_app.h"
#include "support/screens/screen_events.h"
#include "support/test_database.h"

namespace darsova::testing::settings_ui {

using darsova::testing::every_permission;
using darsova::testing::every_permission_but;
using Id = std::int64_t;

class SettingsScreenTest : public DatabaseTest {
  protected:
    void SetUp() override;
    ui::components::AppContext context(const std::set<QString>& permissions);
    // "parametres.voir" alone: the page is reached, nothing can be changed.
    ui::components::AppContext viewer();
    void exec(const char* sql);
    QString setting(const QString& key);

    services::Actor admin;
};

}  // namespace darsova::testing::settings_ui
