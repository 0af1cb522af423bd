#include "darsova/ui/modules/attendance/attendance_page.h"

#include <QVBoxLayout>

#include "darsova/i18n/translation.h"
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
    // Each tab loads its data while it is built.
    students = new StudentAbsencesTab(ctx);
    teachers = new TeacherAbsencesTab(ctx);
    search = new SearchTab(ctx);
    tabs->addTab(students, i18n::tr("attendance.tab_students"));
    tabs->addTab(teachers, i18n::tr("attendance.tab_teachers"));
    tabs->addTab(search, i18n::tr("attendance.tab_search"));
    // Connected last: adding the tabs reloads nothing.
    connect(tabs, &QTabWidget::currentChanged, this,
            [this] { components::guarded(this, [this] { refresh(); }); });
    layout->addWidget(tabs);
}

void AttendancePage::refresh() {
    QWidget* current = tabs->currentWidget();
    if (current == students)
        students->refresh();
    else if (current == teachers)
        teachers->refresh();
    else if (current == search)
        search->refresh();
}

}  // namespace darsova::ui::attendance
