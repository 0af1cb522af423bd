#include "darsova/ui/modules/attendance/attendance_page.h"

#include <QLabel>
#include <QVBoxLayout>

#include "darsova/i18n/translation.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/attendance/student_absences_tab.h"
#include "darsova/ui/modules/attendance/teacher_absences_tab.h"

namespace darsova::ui::attendance {

namespace {

// The place of a tab that is not available yet: said plainly, and its tab is disabled.
QWidget* pending_tab() {
    auto* w = new QWidget;
    auto* layout = new QVBoxLayout(w);
    auto* info = new QLabel(i18n::tr("common.module_pending"));
    info->setObjectName(QStringLiteral("Muted"));
    info->setWordWrap(true);
    layout->addWidget(info);
    layout->addStretch(1);
    return w;
}

}  // namespace

AttendancePage::AttendancePage(components::AppContext& ctx, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Page"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(components::page_header(i18n::tr("nav.attendance")));
    tabs = components::named(new QTabWidget, "attendance_tabs");
    // Each tab loads its data while it is built.
    students = new StudentAbsencesTab(ctx);
    teachers = new TeacherAbsencesTab(ctx);
    search = pending_tab();
    tabs->addTab(students, i18n::tr("attendance.tab_students"));
    tabs->addTab(teachers, i18n::tr("attendance.tab_teachers"));
    tabs->addTab(search, i18n::tr("attendance.tab_search"));
    tabs->setTabEnabled(tabs->indexOf(search), false);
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
}

}  // namespace darsova::ui::attendance
