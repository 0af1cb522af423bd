#include "darsova/ui/modules/attendance/attendance_page.h"

#include <QVBoxLayout>

#include "darsova/i18n/translation.h"
#include "darsova/ui/components/tab_pages.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/attendance/search_tab.h"
#include "darsova/ui/modules/attendance/student_absences_tab.h"
#include "darsova/ui/modules/attendance/teacher_absences_tab.h"

namespace darsova::ui::attendance {

AttendancePage::AttendancePage(components::AppContext& ctx, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Page"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(components::page_header(i18n::tr("nav.attendance")));
    tabs = components::named(new QTabWidget, "attendance_tabs");
    // Built without reading: the tab in front reads when the page refreshes.
    students = new StudentAbsencesTab(ctx);
    teachers = new TeacherAbsencesTab(ctx);
    search = new SearchTab(ctx);
    tabs->addTab(students, i18n::tr("attendance.tab_students"));
    tabs->addTab(teachers, i18n::tr("attendance.tab_teachers"));
    tabs->addTab(search, i18n::tr("attendance.tab_search"));
    // Connected last: adding the tabs reads nothing.
    components::follow_tabs(this, tabs);
    layout->addWidget(tabs);
}

void AttendancePage::refresh() {
    components::refresh_current_tab(tabs);
}

}  // namespace darsova::ui::attendance
