#pragma once
// The attendance page: the roll call of one dated session, the teacher absences of one day and the
// search of marks and absences over a period, one tab each. Only the tab on show is reloaded, and
// never when the window is merely activated again: ticks and reasons being entered survive a visit
// to another application.
#include <QTabWidget>
#include <QWidget>

#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/page.h"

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

    QTabWidget* tabs = nullptr;
    StudentAbsencesTab* students = nullptr;
    TeacherAbsencesTab* teachers = nullptr;
    SearchTab* search = nullptr;
};

}  // namespace darsova::ui::attendance
