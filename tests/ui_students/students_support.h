#pragma once
// What the student screens' tests share: the application object on the offscreen platform, a
// database with a stored acting user, sample districts, students and guardians written through
// the services, and a helper that acts on a modal dialog from the event loop.
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>

#include "darsova/services/security/access_control.h"
#include "darsova/services/students/students.h"
#include "darsova/ui/components/service_runner.h"
#include "support/screens/screen_app.h"
#include "support/screens/screen_events.h"
#include "support/test_database.h"

namespace darsova::testing {

class StudentScreenTest : public DatabaseTest {
  protected:
    void SetUp() override;
    // A context acting with exactly these permissions (the user is stored).
    ui::components::AppContext context(const std::set<QString>& permissions);

    std::int64_t add_district(const QString& fr, const QString& ar = {}, bool active = true);
    std::int64_t add_student(const QString& nom, const QString& prenom,
                             services::students::StudentData extra = {});
    std::int64_t add_parent(const QString& nom, const QString& prenom, const std::optional<QString>& cin,
                            const QString& telephone = QStringLiteral("0600000000"));
    void link(std::int64_t eleve, std::int64_t parent, const QString& relation, bool main_contact = false,
              bool financial = false);
    void set_transport(bool on);
    models::Eleve student(std::int64_t id);
    long long count(const char* sql);

    services::Actor admin;  // every permission, for setting data up
};

}  // namespace darsova::testing
