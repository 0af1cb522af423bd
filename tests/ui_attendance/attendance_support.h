#pragma once
// What the attendance screens' tests share: the services' attendance fixture (one group with a
// Monday 09:00-10:30 slot, today fixed on Wednesday 16 October 2024), the application object on
// the offscreen platform, and contexts acting with exactly the permissions under test.
#include <QString>
#include <set>

#include "darsova/ui/components/service_runner.h"
#include "services/test_attendance_fixture.h"
#include "support/screens/screen_app.h"
#include "support/screens/screen_events.h"

namespace darsova::testing {

class AttendanceScreenTest : public AttendanceTest {
  protected:
    // A context of a stored user holding exactly these permissions, with no active year.
    ui::components::AppContext context(const std::set<QString>& permissions) {
        return {actor_with(permissions), std::nullopt};
    }
    // Renames a table so that reads of it fail, and back.
    void hide_table(const char* table) {
        write([&](db::Session& s) { s.exec(std::string("ALTER TABLE \"") + table + "\" RENAME TO GONE"); });
    }
    void restore_table(const char* table) {
        write([&](db::Session& s) { s.exec(std::string("ALTER TABLE GONE RENAME TO \"") + table + "\""); });
    }
};

}  // namespace darsova::testing
