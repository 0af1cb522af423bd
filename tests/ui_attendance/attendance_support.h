#pragma once
// What the attendance screens' tests share: the services' attendance fixture (one group with a
// Monday 09:00-10:30 slot, today fixed on Wednesday 16 October 2024), the application object on
// the offscreen platform, and contexts acting with exactly the permissions under test.
#include <QLabel>
#include <QString>
#include <cstdint>
#include <set>
#include <vector>

#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/modules/attendance/stat_chip.h"
#include "darsova/ui/modules/attendance/teacher_absence_model.h"
#include "darsova/ui/modules/attendance/teacher_absences_tab.h"
#include "services/test_attendance_fixture.h"
#include "support/screens/named_child.h"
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

// A tab's counter chip, by its caption's key: the chips carry the theme's name ("Card"), their
// caption tells them apart as it does for the user. A caption no chip shows, or two chips show,
// fails the test (MissingChild).
ui::attendance::StatChip* chip(const QWidget& tab, const char* caption_key);
// The label of a chip's value (the theme's "ChipValue", one a chip).
QLabel* chip_value(const ui::attendance::StatChip& chip);
// The value shown by a tab's chip, by its caption's key.
QString chip_text(const QWidget& tab, const char* caption_key);

// The teacher-absence grid's rows as the tab shows them: the model of its table
// ("teacher_absences_table"), one row per listed teacher.
const ui::attendance::TeacherAbsenceModel* teacher_grid(const ui::attendance::TeacherAbsencesTab& tab);
// The teachers listed by the tab, in row order.
std::vector<std::int64_t> listed_teachers(const ui::attendance::TeacherAbsencesTab& tab);

}  // namespace darsova::testing
