#pragma once
// The attendance page: the roll call of one dated session, the teacher absences of one day and the
// search of marks and absences over a period, one tab each. Only the tab on show is reloaded, and
// never when the window is merely activated again: ticks and reasons being entered survive a visit
// to another application. The roll call, in front when the page opens, is built with the page; the
// two other tabs are built the first time they come to the front.
#include <QTabWidget>
#include <QWidget>

#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/page.h"

namespace darsova::ui::components {
class LazyTab;
}

namespace darsova::ui::attendance {

class SearchTab;
class StudentAbsencesTab;
class TeacherAbsencesTab;

class AttendancePage : public QWidget, public Page {
    Q_OBJECT
  public:
    explicit AttendancePage(components::AppContext& ctx, QWidget* parent = nullptr);

    // Reloads the tab on show, and no other.
    void refresh() override;
    bool auto_refresh() const override { return false; }
    // The roll call's marks not saved yet are offered a save before the page is left.
    bool may_leave() override;

    // The teacher-absence and search tabs, made now if they were not yet (made, not read).
    TeacherAbsencesTab* teachers();
    SearchTab* search();
    // Whether the teacher-absence or the search tab has been made.
    bool teachers_built() const;
    bool search_built() const;

  private:
    // Tests, benchmarks and the screens' tour find the widgets by their names.
    QTabWidget* tabs = nullptr;              // "attendance_tabs"
    StudentAbsencesTab* students = nullptr;  // "attendance_tab_students", the roll call
    components::LazyTab* teachers_ = nullptr;
    components::LazyTab* search_ = nullptr;
};

}  // namespace darsova::ui::attendance
