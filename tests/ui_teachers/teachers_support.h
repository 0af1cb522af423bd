#pragma once
// What the teacher screens' tests share: the application object on the offscreen platform, a
// fresh database per test without the proposed curriculum, actors with exactly the permissions
// under test, and teachers, subjects, levels and groups written through the services.
#include <QDate>
#include <QString>
#include <cstdint>
#include <set>
#include <vector>

#include "darsova/database/models/pedagogy.h"
#include "darsova/services/pedagogy/structure.h"
#include "darsova/services/security/access_control.h"
#include "darsova/ui/components/service_runner.h"
#include "support/actors.h"
#include "support/screens/screen_app.h"
#include "support/screens/screen_events.h"
#include "support/test_database.h"

namespace darsova::testing::teachers_ui {

using darsova::testing::every_permission;
using darsova::testing::every_permission_but;
using darsova::testing::when_modal;
using Id = std::int64_t;

class TeacherScreenTest : public DatabaseTest {
  protected:
    void SetUp() override;
    ui::components::AppContext context(const std::set<QString>& permissions);

    Id add_teacher(const QString& nom, const QString& prenom, services::pedagogy::TeacherData extra = {},
                   const std::vector<Id>& subjects = {}, const std::vector<Id>& levels = {});
    Id add_subject(const QString& fr, const QString& abbreviation, bool active = true);
    Id add_level(const QString& code, int order, bool active = true);
    // A pay convention stored as the pay services would store it.
    void add_convention(Id teacher, const QString& mode, const QDate& start);
    models::Enseignant teacher(Id id);
    std::vector<Id> subject_links(Id teacher);
    std::vector<Id> level_links(Id teacher);
    void exec(const char* sql);

    services::Actor admin;
};

}  // namespace darsova::testing::teachers_ui
