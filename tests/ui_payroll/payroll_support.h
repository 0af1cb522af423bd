#pragma once
// What the payroll screens' tests share: the application object on the offscreen platform, a
// database with a stored acting user, and data written through the services.
#include <QDate>
#include <QString>
#include <cstdint>
#include <set>

#include "darsova/services/security/access_control.h"
#include "darsova/ui/components/service_runner.h"
#include "support/screens/screen_app.h"
#include "support/screens/screen_events.h"
#include "support/test_database.h"

namespace darsova::testing {

class PayrollScreenTest : public DatabaseTest {
  protected:
    void SetUp() override;
    // A context acting with exactly these permissions (the user is stored).
    ui::components::AppContext context(const std::set<QString>& permissions);

    // A school year from start to end, made the active one.
    std::int64_t add_active_year(const QDate& start, const QDate& end);
    void set_transport(bool on);
    void set_staff(bool security, bool cleaning, bool admin_staff);
    long long count(const char* sql);

    services::Actor admin;  // every permission, for setting data up
};

}  // namespace darsova::testing
