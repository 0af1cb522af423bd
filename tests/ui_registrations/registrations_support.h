#pragma once
// What the registration screens' tests share: the application object on the offscreen platform,
// a database without the seeded curriculum, and a small school structure (one open year, two
// levels, two subjects paired with both, groups) written through the services.
#include <QString>
#include <QWidget>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "darsova/services/security/access_control.h"
#include "darsova/ui/components/service_runner.h"
#include "support/screens/screen_app.h"
#include "support/screens/screen_events.h"
#include "support/test_database.h"

namespace darsova::testing {

class RegistrationScreenTest : public DatabaseTest {
  protected:
    using Id = std::int64_t;
    void SetUp() override;
    ui::components::AppContext context(const std::set<QString>& permissions);

    Id add_group(Id level_id, Id subject_id, int capacity, const QString& fee);
    Id add_student(const QString& nom, const QString& prenom);
    // Enrols the student in the groups through the service, as another desk would.
    void enrol(Id eleve_id, Id level_id, const std::vector<Id>& groups);
    long long count(const std::string& sql);

    services::Actor admin;
    Id year = 0, level_a = 0, level_b = 0, math = 0, phys = 0, teacher = 0;
    int students_ = 0;
};

}  // namespace darsova::testing
