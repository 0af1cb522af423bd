// The teacher screens on the screens the centre uses: the list keeps most of the page's height
// over a detail that can be resized or folded away, and the new-teacher form shows every field,
// the pay rows and both lists whole without scrolling.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QScrollArea>
#include <QSplitter>
#include <memory>

#include "darsova/ui/components/screen_fit.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/modules/teachers/teacher_form.h"
#include "darsova/ui/modules/teachers/teachers_page.h"
#include "darsova/ui/theme.h"
#include "support/actors.h"
#include "support/screens/screen_events.h"
#include "teacher_form_view.h"
#include "teachers_support.h"
#include "teachers_view.h"

namespace darsova::testing::teachers_ui {
namespace {

using ui::components::ScriptedPrompts;

class TeacherLayoutTest : public TeacherScreenTest {
  protected:
    void SetUp() override {
        TeacherScreenTest::SetUp();
        qApp->setStyleSheet(ui::theme::QSS());
    }
    void TearDown() override {
        qApp->setStyleSheet(QString());
        TeacherScreenTest::TearDown();
    }
};

TEST_F(TeacherLayoutTest, TheListKeepsMostOfTheHeightAndTheDetailResizesOrFolds) {
    for (int i = 0; i < 12; ++i) add_teacher(QStringLiteral("Nom%1").arg(i), QStringLiteral("Prenom"));
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    // The page area of a 1366x768 screen, wrapped in a scroll area as the window does.
    auto* page = new ui::teachers::TeachersPage(ctx);
    std::unique_ptr<QScrollArea> area(ui::components::scrollable(page));
    area->resize(1150, 620);
    area->show();
    page->refresh();
    settle();
    const TeachersView v(*page);
    auto* split = page->findChild<QSplitter*>(QStringLiteral("teachers_split"));
    ASSERT_NE(split, nullptr);
    EXPECT_GE(v.table->height(), 2 * v.detail->height());
    EXPECT_GE(v.table->view()->verticalHeader()->count(), 12);
    EXPECT_TRUE(whole_in_sight(v.btn_edit));
    // The detail can be given more room, and folded away entirely.
    EXPECT_TRUE(split->isCollapsible(split->indexOf(v.detail)));
    EXPECT_FALSE(split->isCollapsible(split->indexOf(v.table)));
    split->setSizes({split->height(), 0});
    settle();
    EXPECT_EQ(v.detail->height(), 0);
}

TEST_F(TeacherLayoutTest, TheNewTeacherFormShowsEveryFieldAndBothListsWhole) {
    for (int i = 0; i < 9; ++i)
        add_subject(QStringLiteral("Matière %1").arg(i), QStringLiteral("M%1").arg(i));
    for (int i = 0; i < 9; ++i) add_level(QStringLiteral("N%1").arg(i), i + 1);
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    ui::teachers::TeacherForm form(ctx);
    const TeacherFormView view(form);
    form.show();
    form.resize(720, 560);
    settle();
    ASSERT_EQ(form.size(), QSize(720, 560));
    view.pay_mode->setCurrentIndex(view.pay_mode->findData(QStringLiteral("POURCENTAGE")));
    settle();
    std::vector<QWidget*> fields = {
        view.f("nom"),        view.f("prenom"), view.f("cin"), view.f("telephone"), view.f("adresse"),
        view.f("specialite"), view.date_debut,  view.status,   view.dispo,          view.info,
        view.pay_mode,        view.pay_value,   view.pay_start};
    for (QWidget* w : fields) {
        EXPECT_TRUE(whole_in_sight(w)) << w->objectName().toStdString();
        // Its label too.
        for (auto* layout : form.findChildren<QFormLayout*>())
            if (QWidget* label = layout->labelForField(w)) {
                EXPECT_TRUE(whole_in_sight(label)) << w->objectName().toStdString();
            }
    }
    for (QListWidget* list : {view.subjects, view.levels}) {
        EXPECT_TRUE(whole_in_sight(list)) << list->objectName().toStdString();
        EXPECT_GE(list->viewport()->height(), 3 * list->sizeHintForRow(0))
            << list->objectName().toStdString();
    }
    EXPECT_TRUE(whole_in_sight(view.preview));
    EXPECT_TRUE(whole_in_sight(view.save_button));
    // Nothing to scroll to.
    auto* area = form.findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    EXPECT_LE(area->widget()->height(), area->viewport()->height());
}

}  // namespace
}  // namespace darsova::testing::teachers_ui
