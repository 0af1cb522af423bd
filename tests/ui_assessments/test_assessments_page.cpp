// The assessments page: its navigation entry after attendance, two tabs of which only the one in
// front reads, and the window's own reloads pass it by.
#include <gtest/gtest.h>

#include <QTabWidget>
#include <algorithm>
#include <iterator>

#include "assessments_support.h"
#include "averages_view.h"
#include "darsova/i18n/translation.h"
#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/modules/assessments/assessments_page.h"
#include "darsova/ui/modules/assessments/averages_tab.h"
#include "darsova/ui/modules/assessments/scores_tab.h"
#include "darsova/ui/page_registry.h"
#include "support/screens/named_child.h"

namespace darsova::testing {
namespace {

using ui::assessments::AssessmentsPage;
using ui::components::ScriptedPrompts;

class AssessmentsPageTest : public AssessmentScreenTest {};

// The page's tab widget and its scores tab, by their names.
QTabWidget* tabs(const AssessmentsPage& page) {
    return child<QTabWidget>(page, "assessments_tabs");
}
ui::assessments::ScoresTab* scores_tab(const AssessmentsPage& page) {
    return child<ui::assessments::ScoresTab>(page, "assessments_tab_scores");
}

TEST_F(AssessmentsPageTest, HasANavigationEntryAfterAttendanceShownWithTheRightToSeeEvaluations) {
    const auto at = [](const char* key) {
        return std::find_if(ui::NAV.begin(), ui::NAV.end(),
                            [key](const ui::NavEntry& e) { return QString::fromLatin1(e.key) == key; });
    };
    const auto entry = at("assessments");
    ASSERT_NE(entry, ui::NAV.end());
    EXPECT_STREQ(entry->permission, "evaluations.voir");
    EXPECT_EQ(std::distance(at("attendance"), entry), 1);
    EXPECT_EQ(i18n::tr("nav.assessments"), QStringLiteral("Évaluations"));
}

TEST_F(AssessmentsPageTest, BuildsWithoutReadingAndReadsOnlyTheTabInFront) {
    const Id a = enrol_named(grp, "Alami", "Aya");
    const Id ev = evaluation(grp, "Contrôle 1").id;
    scores(ev, {{a, "14"}});
    ScriptedPrompts prompts;
    auto ctx = context();
    std::unique_ptr<QWidget> built;
    EXPECT_EQ(
        statements_run([&] { built.reset(ui::page_factories().at(QStringLiteral("assessments"))(ctx)); }), 0);
    auto* page = qobject_cast<AssessmentsPage*>(built.get());
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->auto_refresh());
    EXPECT_EQ(page->objectName(), QStringLiteral("Page"));
    ASSERT_EQ(tabs(*page)->count(), 2);
    EXPECT_EQ(tabs(*page)->widget(0), scores_tab(*page));
    EXPECT_EQ(tabs(*page)->tabText(0), i18n::tr("assessments.tab_scores"));
    EXPECT_EQ(tabs(*page)->tabText(1), i18n::tr("assessments.tab_averages"));
    EXPECT_EQ(tabs(*page)->currentIndex(), 0);
    EXPECT_FALSE(page->averages_built());

    page->refresh();
    EXPECT_EQ(
        child<ui::components::DataTable>(*scores_tab(*page), "assessments_evaluations")->model()->rowCount(),
        1);
    EXPECT_FALSE(page->averages_built());  // not in front: not even made

    tabs(*page)->setCurrentIndex(1);  // comes to the front: made and read
    ASSERT_TRUE(page->averages_built());
    EXPECT_EQ(averages_view(*page->averages()).table->model()->rowCount(), 1);

    // A refresh with the averages in front leaves the scores tab as it stood.
    evaluation(grp, "Contrôle 2");
    page->refresh();
    EXPECT_EQ(
        child<ui::components::DataTable>(*scores_tab(*page), "assessments_evaluations")->model()->rowCount(),
        1);
    tabs(*page)->setCurrentIndex(0);
    EXPECT_EQ(
        child<ui::components::DataTable>(*scores_tab(*page), "assessments_evaluations")->model()->rowCount(),
        2);
    EXPECT_TRUE(prompts.calls().empty());
}

}  // namespace
}  // namespace darsova::testing
