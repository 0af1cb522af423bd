// The scores tab read again by the frame after its own score entry: the scores of the evaluation
// saved alone when nothing else was committed since the tab was read, the whole tab otherwise; and
// what it shows then, whatever happened before and after the save, is what a tab opened anew shows.
#include <gtest/gtest.h>

#include <QDoubleSpinBox>
#include <functional>

#include "assessments_support.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/modules/assessments/assessment_values.h"
#include "darsova/ui/modules/assessments/scores_tab.h"
#include "scores_view.h"

namespace darsova::testing {
namespace {

using ui::assessments::NO_SCORE;
using ui::assessments::ScoreModel;
using ui::assessments::ScoresTab;
using ui::components::ScriptedPrompts;

class ScoresReloadTest : public AssessmentScreenTest {
  protected:
    void SetUp() override {
        AssessmentScreenTest::SetUp();
        alami = enrol_named(grp, "Alami", "Aya");
        bennani = enrol_named(grp, "Bennani", "Omar");
        ev = evaluation(grp, "Contrôle 1").id;
        other_ev = evaluation(grp, "Contrôle 2", kEvalDate.addDays(-3)).id;
        scores(other_ev, {{alami, "14"}});
    }
    static void type(ScoresTab& tab, int row, double value) {
        ASSERT_TRUE(scores_view(tab).model->setData(scores_view(tab).model->index(row, ScoreModel::COL_SCORE),
                                                    value));
    }
    // Everything the tab shows: the groups offered and chosen, the evaluations listed and selected,
    // the scores, the statistics line and whether a save is offered.
    static QStringList on_screen(const ScoresTab& tab) {
        QStringList out;
        for (int i = 0; i < scores_view(tab).group->count(); ++i)
            out << "group " + scores_view(tab).group->itemText(i);
        out << "chosen " + scores_view(tab).group->currentData().toString();
        for (int row = 0; row < scores_view(tab).evals->model()->rowCount(); ++row) {
            QStringList cells;
            for (int col = 0; col < scores_view(tab).evals->model()->columnCount(); ++col)
                cells << scores_view(tab).evals->model()->index(row, col).data().toString();
            out << "evaluation " + cells.join(" | ");
        }
        out << "selected " + scores_view(tab).evals->selected_id().toString();
        for (int row = 0; row < scores_view(tab).model->rowCount(); ++row) {
            QStringList cells;
            for (int col = 0; col < scores_view(tab).model->columnCount(); ++col)
                cells << scores_view(tab).model->index(row, col).data().toString();
            out << "score " + cells.join(" | ");
        }
        out << "stats " + scores_view(tab).stats->text()
            << QString("save %1").arg(scores_view(tab).btn_save->isEnabled());
        return out;
    }
    // The same choices made on a tab opened anew, which reads everything.
    static QStringList read_anew(ui::components::AppContext& ctx, const ScoresTab& shown) {
        ScoresTab fresh(ctx);
        fresh.refresh();
        const auto was = scores_view(shown), anew = scores_view(fresh);
        anew.group->setCurrentIndex(anew.group->findData(was.group->currentData()));
        if (was.evals->selected_id().isValid()) anew.evals->select_id(was.evals->selected_id());
        return on_screen(fresh);
    }
    Id alami = 0, bennani = 0, ev = 0, other_ev = 0;
};

TEST_F(ScoresReloadTest, AfterItsOwnSaveTheFrameReadsTheSavedScoresAloneUnlessSomethingElseWasCommitted) {
    ScriptedPrompts prompts;
    auto ctx = context();
    ScoresTab tab(ctx);
    tab.show();
    tab.refresh();
    scores_view(tab).evals->select_id(ev);
    const auto whole = statements_traced([&] { tab.refresh(); });
    const auto scores_alone = statements_traced([&] { tab.load_scores(); });
    ASSERT_FALSE(scores_alone.empty());

    // Two saves in a row, the second one clearing a score: each reads back its scores alone.
    for (const double score : {12.5, NO_SCORE}) {
        SCOPED_TRACE(score);
        type(tab, 0, score);
        const auto saved = statements_traced([&] { scores_view(tab).btn_save->click(); });
        EXPECT_EQ(runs_of(saved, whole), 0);
        EXPECT_EQ(runs_of(saved, scores_alone), 1);
        EXPECT_EQ(on_screen(tab), read_anew(ctx, tab));
    }
    EXPECT_EQ(stored(ev, alami), "");

    // A commit from elsewhere between the tab's read and its save: everything is read again.
    evaluation(grp, "Devoir surprise", kEvalDate.addDays(1));
    type(tab, 1, 9);
    const auto saved = statements_traced([&] { scores_view(tab).btn_save->click(); });
    EXPECT_EQ(runs_of(saved, whole), 1);
    EXPECT_EQ(on_screen(tab), read_anew(ctx, tab));
    EXPECT_EQ(scores_view(tab).evals->model()->rowCount(), 3);
    EXPECT_EQ(prompts.count(ui::components::PromptKind::Warn), 0);
}

TEST_F(ScoresReloadTest, TheGridKeepsTheRowBeingEnteredThroughASave) {
    ScriptedPrompts prompts;
    auto ctx = context();
    ScoresTab tab(ctx);
    tab.show();
    tab.refresh();
    scores_view(tab).evals->select_id(ev);
    scores_view(tab).table->setCurrentIndex(scores_view(tab).model->index(1, ScoreModel::COL_CODE));
    auto* box = qobject_cast<QDoubleSpinBox*>(tab.editor(1));
    ASSERT_NE(box, nullptr);
    box->setValue(16);
    scores_view(tab).btn_save->click();
    EXPECT_EQ(stored(ev, bennani), "16.00");
    // The user goes on from the same student, the score box still open on their row.
    EXPECT_EQ(scores_view(tab).table->currentIndex().row(), 1);
    EXPECT_EQ(tab.editor(1), box);
    EXPECT_DOUBLE_EQ(box->value(), 16);
    // Another evaluation's scores, read in the same grid, reach the box too.
    scores_view(tab).evals->select_id(other_ev);
    EXPECT_EQ(tab.editor(1), box);
    EXPECT_DOUBLE_EQ(box->value(), NO_SCORE);
}

TEST_F(ScoresReloadTest, WhatTheTabShowsAfterASaveIsWhatReadingItAnewShows) {
    const struct {
        const char* name;
        std::function<void()> before_save;                                   // after the tab's read
        std::function<void(ScoresTab&, ui::components::AppContext&)> after;  // after the save
    } cases[] = {
        {"nothing_else", {}, {}},
        {"another_evaluation_of_the_group_added_elsewhere",
         [this] { evaluation(grp, "Devoir", kEvalDate.addDays(2)); },
         {}},
        {"the_group_renamed_elsewhere",
         [this] {
             write([&](db::Session& s) {
                 auto g = db::get<models::GroupeScolaire>(s, grp);
                 g.nom_affiche = QStringLiteral("Groupe renommé");
                 db::update(s, g);
             });
         },
         {}},
        {"another_evaluations_scores_saved_elsewhere",
         [this] {
             scores(other_ev, {{bennani, "3"}});
         },
         {}},
        {"a_student_leaves_the_group_then_the_tab_is_shown_again",
         {},
         [this](ScoresTab& tab, ui::components::AppContext&) {
             write([&](db::Session& s) {
                 auto ig = db::get<models::InscriptionGroupe>(s, bennani);
                 ig.date_debut = kEvalDate.addDays(1);
                 db::update(s, ig);
             });
             tab.refresh();
         }},
        {"the_other_evaluation_saved_next_from_the_tab",
         {},
         [this](ScoresTab& tab, ui::components::AppContext&) {
             scores_view(tab).evals->select_id(other_ev);
             type(tab, 0, 4);
             scores_view(tab).btn_save->click();
         }},
        {"the_year_switched_then_the_tab_is_shown_again",
         {},
         [this](ScoresTab& tab, ui::components::AppContext& ctx) {
             const Id next = year("2025-2026", QDate(2025, 9, 1), QDate(2026, 6, 30));
             const Id their_group = group(next, niveau, math, prof);
             evaluation(their_group, "Rentrée", QDate(2025, 9, 20));
             ctx.year_id = next;
             tab.refresh();
         }},
    };
    double score = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompts prompts;
        auto ctx = context();
        ScoresTab tab(ctx);
        tab.show();
        tab.refresh();
        scores_view(tab).evals->select_id(ev);
        if (c.before_save) c.before_save();
        ++score;  // the cases share the database: each save changes every score shown
        for (int row = 0; row < scores_view(tab).model->rowCount(); ++row) type(tab, row, score);
        scores_view(tab).btn_save->click();
        if (c.after) c.after(tab, ctx);
        EXPECT_EQ(on_screen(tab), read_anew(ctx, tab));
        EXPECT_EQ(prompts.count(ui::components::PromptKind::Warn), 0);
    }
}

}  // namespace
}  // namespace darsova::testing
