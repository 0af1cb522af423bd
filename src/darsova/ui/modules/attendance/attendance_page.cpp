#include "darsova/ui/modules/attendance/attendance_page.h"

#include <QVBoxLayout>

#include "darsova/i18n/translation.h"
#include "darsova/ui/components/lazy_tab.h"
#include "darsova/ui/components/tab_pages.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/attendance/search_tab.h"
#include "darsova/ui/modules/attendance/student_absences_tab.h"
#include "darsova/ui/modules/attendance/teacher_absences_tab.h"

namespace darsova::ui::attendance {

namespace {

// A tab made inside its holder the first time it comes to the front.
template <class Tab>
components::LazyTab* made_on_first_show(components::AppContext& ctx, QWidget* parent) {
    return new components::LazyTab([&ctx](QWidget* holder) { return new Tab(ctx, holder); }, parent);
}

}  // namespace

AttendancePage::AttendancePage(components::AppContext& ctx, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Page"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(components::page_header(i18n::tr("nav.attendance")));
    // Made inside the page, the tabs inside the tab widget: a widget moved under another one has its style
    // worked out again, with all it holds. Under the application's style sheet, styling the two tabs not in
    // front would cost the first visit as much as the roll call itself: they wait for their first show.
    tabs = components::named(new QTabWidget(this), "attendance_tabs");
    // Built without reading: the tab in front reads when the page refreshes.
    students = components::named(new StudentAbsencesTab(ctx, tabs), "attendance_tab_students");
    teachers_ = made_on_first_show<TeacherAbsencesTab>(ctx, tabs);
    search_ = made_on_first_show<SearchTab>(ctx, tabs);
    tabs->addTab(students, i18n::tr("attendance.tab_students"));
    tabs->addTab(teachers_, i18n::tr("attendance.tab_teachers"));
    tabs->addTab(search_, i18n::tr("attendance.tab_search"));
    // Connected last: adding the tabs reads nothing.
    components::follow_tabs(this, tabs);
    layout->addWidget(tabs);
}

void AttendancePage::refresh() {
    components::refresh_current_tab(tabs);
}

bool AttendancePage::may_leave() {
    return students->may_leave();
}

TeacherAbsencesTab* AttendancePage::teachers() {
    return teachers_->content_as<TeacherAbsencesTab>();
}

SearchTab* AttendancePage::search() {
    return search_->content_as<SearchTab>();
}

bool AttendancePage::teachers_built() const {
    return teachers_->built();
}

bool AttendancePage::search_built() const {
    return search_->built();
}

}  // namespace darsova::ui::attendance
