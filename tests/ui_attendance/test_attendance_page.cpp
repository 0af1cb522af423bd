// The attendance page: registered under its navigation key, three tabs, only the tab made current
// reloads, and the window's own reloads pass it by.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>

#include "attendance_support.h"
#include "darsova/i18n/translation.h"
#include "darsova/ui/components/rtl_scroll.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/language.h"
#include "darsova/ui/modules/attendance/attendance_page.h"
#include "darsova/ui/modules/attendance/search_tab.h"
#include "darsova/ui/modules/attendance/student_absences_tab.h"
#include "darsova/ui/modules/attendance/teacher_absences_tab.h"
#include "darsova/ui/page_registry.h"
#include "support/screens/app_language.h"

namespace darsova::testing {
namespace {

using ui::attendance::AttendancePage;
using ui::attendance::StudentAbsencesTab;
using ui::components::PromptKind;
using ui::components::ScriptedPrompts;

class AttendancePageTest : public AttendanceScreenTest {};

// The page's tab widget and its roll-call tab, by their names.
QTabWidget* tabs(const AttendancePage& page) {
    return child<QTabWidget>(page, "attendance_tabs");
}
StudentAbsencesTab* roll_call(const AttendancePage& page) {
    return child<StudentAbsencesTab>(page, "attendance_tab_students");
}

TEST_F(AttendancePageTest, IsTheAttendanceEntryWithItsTabsInOrderAndNoReloadOnReactivation) {
    ScriptedPrompts prompts;
    auto ctx = context(kAttendancePermissions);
    std::unique_ptr<QWidget> built(ui::page_factories().at(QStringLiteral("attendance"))(ctx));
    auto* page = qobject_cast<AttendancePage*>(built.get());
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->auto_refresh());
    EXPECT_EQ(page->objectName(), QStringLiteral("Page"));
    ASSERT_EQ(tabs(*page)->count(), 3);
    EXPECT_EQ(tabs(*page)->widget(0), roll_call(*page));
    EXPECT_EQ(tabs(*page)->tabText(1), i18n::tr("attendance.tab_teachers"));
    EXPECT_EQ(tabs(*page)->tabText(2), i18n::tr("attendance.tab_search"));
    EXPECT_EQ(tabs(*page)->currentIndex(), 0);
    // The two tabs behind are made when they first come to the front, each in its own place.
    EXPECT_FALSE(page->teachers_built());
    EXPECT_FALSE(page->search_built());
    tabs(*page)->setCurrentIndex(2);
    EXPECT_FALSE(page->teachers_built());
    ASSERT_TRUE(page->search_built());
    EXPECT_TRUE(tabs(*page)->widget(2)->isAncestorOf(page->search()));
    tabs(*page)->setCurrentIndex(1);
    EXPECT_TRUE(tabs(*page)->widget(1)->isAncestorOf(page->teachers()));
    EXPECT_TRUE(prompts.calls().empty());
}

TEST_F(AttendancePageTest, OnlyTheTabMadeCurrentReloadsAndUnsavedTicksAreOfferedASaveFirst) {
    enrol_named(grp, "Alami", "Aya");
    ScriptedPrompts prompts;
    auto ctx = context(kAttendancePermissions);
    AttendancePage page(ctx);
    page.refresh();
    auto* roll = roll_call(page);
    child<QDateEdit>(*roll, "day_date")->setDate(kMonday);
    auto* group = child<QComboBox>(*roll, "attendance_group");
    group->setCurrentIndex(group->findData(QVariant::fromValue<qlonglong>(grp)));
    auto* marks = child<QTableWidget>(*roll, "attendance_table");
    marks->item(0, StudentAbsencesTab::COL_ABSENT)->setCheckState(Qt::Checked);

    const Id newcomer = teacher("yassir");
    EXPECT_TRUE(listed_teachers(*page.teachers()).empty());  // not read until it comes to the front
    tabs(page)->setCurrentIndex(1);
    EXPECT_EQ(listed_teachers(*page.teachers()), (std::vector<Id>{prof, newcomer}));
    // The roll call was not read meanwhile: its tick is still there.
    EXPECT_EQ(marks->item(0, StudentAbsencesTab::COL_ABSENT)->checkState(), Qt::Checked);

    // Back: before it is read again, the unsaved tick is offered a save; declined, it is gone.
    prompts.answer_confirm(false);
    tabs(page)->setCurrentWidget(roll);
    EXPECT_EQ(prompts.texts(PromptKind::Confirm), QStringList{i18n::tr("attendance.save_before_leaving")});
    EXPECT_EQ(marks->item(0, StudentAbsencesTab::COL_ABSENT)->checkState(), Qt::Unchecked);
    EXPECT_EQ(count_rows("PRESENCES"), 0);
    EXPECT_EQ(prompts.calls().size(), 1u);
}

// The window keeps its pages' vertical scroll bars on the right in Arabic when it opens a page; a
// tab built later, on its first show, keeps them there too.
TEST_F(AttendancePageTest, InArabicATabBuiltOnItsFirstShowHasItsScrollBarOnTheRight) {
    for (int i = 0; i < 40; ++i) teacher(QStringLiteral("Nom%1").arg(i, 2, 10, QLatin1Char('0')));
    const AppLanguage speaking(QStringLiteral("ar"));
    ScriptedPrompts prompts;
    auto ctx = context(kAttendancePermissions);
    AttendancePage page(ctx);
    page.resize(900, 500);
    ui::components::keep_scrollbars_right(&page);  // as the window does when it opens the page
    page.show();
    page.refresh();
    tabs(page)->setCurrentIndex(1);
    settle();
    const QTableView* table = child<QTableView>(*page.teachers(), "teacher_absences_table");
    ASSERT_TRUE(table->verticalScrollBar()->isVisible());
    const QWidget* bar = ui::components::make_vcontainer(table);
    ASSERT_NE(bar, nullptr);
    EXPECT_GT(bar->geometry().x(), table->width() / 2);
}

}  // namespace
}  // namespace darsova::testing
