// The averages tab: a group's active members ranked by their weighted average, members without a
// score last with a dash, and the transcript of any active student.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QUrl>

#include "assessments_support.h"
#include "averages_view.h"
#include "darsova/ui/components/background_task.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/modules/assessments/averages_tab.h"

namespace darsova::testing {
namespace {

using ui::assessments::AveragesTab;
using ui::components::PromptKind;
using ui::components::ScriptedPrompts;

class AveragesTabTest : public AssessmentScreenTest {
  protected:
    // The four displayed texts of row r: rank, student code, name and average.
    static QStringList row(const AveragesTab& tab, int r) {
        QStringList out;
        for (int c = 0; c < 4; ++c) out << averages_view(tab).table->model()->index(r, c).data().toString();
        return out;
    }
};

TEST_F(AveragesTabTest, RanksTheMembersByWeightedAverageWithoutAScoreLast) {
    const Id alami = enrol_named(grp, "Alami", "Aya");
    const Id bennani = enrol_named(grp, "Bennani", "Omar");
    const Id chraibi = enrol_named(grp, "Chraibi", "Sara");
    const Id douiri = enrol_named(grp, "Douiri", "Adam");
    const Id on20 = evaluation(grp, "Contrôle", kEvalDate, 20, 1).id;
    // Out of 10 with coefficient 3, so a score has to be brought to 20 before it is weighted:
    // Alami's 8 counts as 16. Left as it is, it would give (10 + 24) / 4 = 8.50.
    const Id on10 = evaluation(grp, "Devoir", kEvalDate, 10, 3).id;
    // Alami: (10 x 1 + 16 x 3) / 4 = 14.50; Bennani: 14.50 in one score, after Alami by name;
    // Chraibi: 0.00 is an average; Douiri: no score at all.
    scores(on20, {{alami, "10"}, {bennani, "14.5"}, {chraibi, "0"}, {douiri, ""}});
    // Only Alami is scored here. A missing score has to stay out of the average: counted as zero,
    // it would bring Bennani down to 14.5 / 4 = 3.625.
    scores(on10, {{alami, "8"}});
    ScriptedPrompts prompts;
    auto ctx = context();
    AveragesTab tab(ctx);
    tab.refresh();
    ASSERT_EQ(averages_view(tab).table->model()->rowCount(), 4);
    // enrol_named gives the id of an enrolment, so the student's code is reached through the
    // enrolment's row.
    const QString code_a = read([&](db::Session& s) {
        return db::get<models::Eleve>(s, db::get<models::InscriptionGroupe>(s, alami).eleve_id).code;
    });
    EXPECT_EQ(row(tab, 0), (QStringList{"1", code_a, "Alami Aya", "14.50"}));
    // mid(2) compares from the name on, leaving rank and code out.
    EXPECT_EQ(row(tab, 1).mid(2), (QStringList{"Bennani Omar", "14.50"}));
    EXPECT_EQ(row(tab, 2).mid(2), (QStringList{"Chraibi Sara", "0.00"}));
    // The row's own code goes into the expected list, so that only the rank, the name and the dash
    // are pinned.
    EXPECT_EQ(row(tab, 3), (QStringList{"4", row(tab, 3)[1], "Douiri Adam", "—"}));
    EXPECT_TRUE(prompts.calls().empty());
}

TEST_F(AveragesTabTest, PrintsTheChosenStudentsTranscriptUnderAReadableName) {
    const Id alami = enrol_named(grp, "Alami", "Aya");
    scores(evaluation(grp, "Contrôle").id, {{alami, "13"}});
    ScriptedPrompts prompts;
    auto ctx = context();
    AveragesTab tab(ctx);
    const auto view = averages_view(tab);
    tab.refresh();
    ASSERT_EQ(view.student->count(), 1);
    // The code is generated, so it is read back from the item, as the text before the first
    // separator, and reused for the expected file name.
    const QString code = view.student->itemText(0).section(QStringLiteral(" — "), 0, 0);
    EXPECT_EQ(view.student->itemText(0), code + QStringLiteral(" — Alami Aya"));

    // Each answer is scripted before the click that asks for it.
    prompts.answer_file(std::nullopt);  // cancelled: nothing written, nothing said
    view.btn_print->click();
    ui::components::wait_for_background();
    QTemporaryDir dir;
    const QString path = dir.filePath("releve.pdf");
    prompts.answer_file(path);
    view.btn_print->click();
    // The file and the prompts may only be looked at once the background work has ended.
    ui::components::wait_for_background();
    // The cancelled question counts too, hence two; the single OpenUrl expected below belongs to
    // the second click.
    ASSERT_EQ(prompts.count(PromptKind::SaveFile), 2);
    EXPECT_TRUE(prompts.calls(PromptKind::SaveFile)[0].text.endsWith("releve_" + code + ".pdf"));
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_TRUE(pdf_text(path).contains("13.00"));
    EXPECT_EQ(prompts.texts(PromptKind::OpenUrl), QStringList{QUrl::fromLocalFile(path).toString()});
    EXPECT_EQ(prompts.count(PromptKind::Warn) + prompts.count(PromptKind::Critical), 0);

    // The same context without documents.voir: the tab can still be built, but its print button is
    // disabled.
    auto without = context({"evaluations.voir"});
    AveragesTab other(without);
    EXPECT_FALSE(averages_view(other).btn_print->isEnabled());
}

}  // namespace
}  // namespace darsova::testing
