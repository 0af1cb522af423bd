#pragma once
// What the timetable screens' tests share: the attendance fixture (one group with a Monday
// 09:00-10:30 session, today fixed on Wednesday 16 October 2024) on the offscreen platform,
// contexts on the active year with exactly the permissions under test, more groups and sessions
// written through the services, and what the week grid shows.
#include <QString>
#include <QTableWidget>
#include <QTimer>
#include <set>
#include <vector>

#include "darsova/ui/components/service_runner.h"
#include "services/test_attendance_fixture.h"
#include "support/screens/screen_app.h"
#include "support/screens/screen_events.h"

namespace darsova::testing {

// One block of the grid as the user sees it: a cell not covered by another one's span.
struct ShownBlock {
    int row = 0;
    int column = 0;
    int span = 1;
    std::vector<Id> ids;
    QString text;
};

class TimetableScreenTest : public AttendanceTest {
  protected:
    ui::components::AppContext context(const std::set<QString>& permissions) {
        return {actor_with(permissions), annee};
    }
    // A new group of the fixture's level and subject with its own teacher.
    Id new_group(const QString& teacher_name, const QString& name = QString());
    Id add_session(Id group_id, Id room_id, int day, QTime start, QTime end);
    void hide_table(const char* table);
    void restore_table(const char* table);
};

// While it lives, rejects any modal dialog that opens and counts it: for actions that must open
// none (a dialog left open would block the test).
class ModalGuard {
  public:
    ModalGuard();
    ~ModalGuard();
    int opened = 0;

  private:
    QTimer* timer_;
};

// Every block the grid shows, by row then column.
std::vector<ShownBlock> shown_blocks(const QTableWidget* grid);
// The sessions the grid shows, in block order.
std::vector<Id> shown_sessions(const QTableWidget* grid);

}  // namespace darsova::testing
