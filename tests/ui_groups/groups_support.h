#pragma once
// What the group and pedagogy screens' tests share: the application object on the offscreen
// platform, a fresh database per test, actors with exactly the permissions under test, and the
// school structure (years, levels, subjects, pairings, rooms) written through the services.
#include <QDate>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <set>

#include "darsova/services/security/access_control.h"
#include "darsova/ui/components/service_runner.h"
#include "support/actors.h"
#include "support/screens/screen_app.h"
#include "support/screens/screen_events.h"
#include "support/test_database.h"

namespace darsova::testing::groups_ui {

using darsova::testing::every_permission;
using darsova::testing::every_permission_but;
using darsova::testing::when_modal;

class GroupScreenTest : public DatabaseTest {
  protected:
    void SetUp() override;
    ui::components::AppContext context(const std::set<QString>& permissions);

    std::int64_t add_year(const QString& label, const QDate& start);
    std::int64_t add_cycle(const QString& code);
    std::int64_t add_level(std::int64_t cycle, const QString& code, int order);
    std::int64_t add_subject(const QString& fr, const QString& abbreviation);
    // Stores a pairing directly, so that values outside the form's usual ranges can be set up.
    std::int64_t add_pairing(std::int64_t subject, std::int64_t level, const Decimal& fee, long long capacity,
                             bool active = true);
    long long count(const QString& sql);

    services::Actor admin;
};

}  // namespace darsova::testing::groups_ui
