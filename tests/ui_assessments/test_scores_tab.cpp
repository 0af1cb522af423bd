// The scores tab: the evaluations list by group, score entry through the grid's score box, the
// save of every listed student, the statistics line, the results document, and a failed read that
// leaves nothing to send.
#include <gtest/gtest.h>

#include <QDoubleSpinBox>
#include <QTemporaryDir>
#include <QUrl>

#include "assessments_support.h"
#include "darsova/i18n/translation.h"
#include "darsova/ui/components/background_task.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/modules/assessments/assessment_values.h"
#include "darsova/ui/modules/assessments/choice_items.h"
#include "darsova/ui/modules/assessments/evaluation_dialog.h"
#include "darsova/ui/modules/assessments/scores_tab.h"
#include "evaluation_view.h"
#include "scores_view.h"

namespace darsova::testing {
namespace {

using ui::assessments::id_data;
using ui::assessments::NO_SCORE;
using ui::assessments::ScoreModel;
using ui::assessments::ScoresTab;
using ui::components::PromptKind;
using ui::components::ScriptedPrompts;

// Scores go in through the score box and are read back from the model, so these tests cover the
// whole way from the editor to the grid and, after a save, to the database.
class ScoresTabTest : public AssessmentScreenTest {
  protected:
    // Makes the row current, so that its score box opens, and types the value into it.
    static void enter(ScoresTab& tab, int row, double value) {
        // The current cell is in the code column, not the score one: the box belongs to the
        // current row, whichever of its cells is current.
        scores_view(tab).table->setCurrentIndex(scores_view(tab).model->index(row, ScoreModel::COL_CODE));
        auto* box = qobject_cast<QDoubleSpinBox*>(tab.editor(row));
        // A fatal assertion returns from this helper alone, which must therefore stay void; the
        // test that called it goes on.
        ASSERT_NE(box, nullptr);
        box->setValue(value);
    }
    // Gives the text the user sees, so a missing score comes back as a dash here, where stored()
    // gives an empty string.
    static QString shown(const ScoresTab& tab, int row) {
        return scores_view(tab).model->index(row, ScoreModel::COL_SCORE).data().toString();
    }
};

// NO_SCORE is the bottom of the box's range and stands for "not entered", while 0 is a real score.
// A value that falls between them becomes 0: -0.5 typed into an empty box gives "0.00".
TEST(ScoreBox, SnapsBetweenNoScoreAndZeroAndKeepsRealScores) {
    const struct {
        const char* name;
        std::optional<const char*> stored;
        int steps;          // arrow presses (negative: down)
        double typed;       // set after the steps unless NaN
        const char* after;  // what the box gives back: a score, or "" for none
    } cases[] = {
        {"untouched_none", std::nullopt, 0, NAN, ""}, {"one_up_from_none", std::nullopt, 1, NAN, "0.00"},
        {"one_down_from_zero", "0", -1, NAN, "0.00"}, {"typed_between", std::nullopt, 0, -0.5, "0.00"},
        {"stored_half", "12.5", 0, NAN, "12.50"},     {"capped_at_maximum", "20", 1, NAN, "20.00"},
        {"down_to_none", "0", 0, NO_SCORE, ""},
    };
    // One arrow down from 0 stays at 0, so a slip on the arrow does not clear a score; only
    // NO_SCORE itself, as in down_to_none, gives back no score. At the top, one step up from 20
    // stays at 20.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<Decimal> stored;
        if (c.stored) stored = Decimal::parse(QString::fromLatin1(*c.stored));
        // score_spin() hands over a box without a parent, so the test owns it and each case starts
        // from a new one.
        std::unique_ptr<QDoubleSpinBox> box(ui::assessments::score_spin(20, stored));
        EXPECT_DOUBLE_EQ(box->minimum(), NO_SCORE);
        EXPECT_DOUBLE_EQ(box->maximum(), 20);
        box->stepBy(c.steps);
        // NaN compares unequal even to itself, hence isnan. NO_SCORE could not mark "nothing
        // typed", since one case types it.
        if (!std::isnan(c.typed)) box->setValue(c.typed);
        const auto got = ui::assessments::spin_score(box->value());
        // A null QString equals an empty one, so a box without a score matches the "" of the
        // table.
        EXPECT_EQ(got ? got->to_qstring() : QString(), QString::fromLatin1(c.after));
    }
    // The box shows a dash at its minimum, never the number behind NO_SCORE.
    std::unique_ptr<QDoubleSpinBox> none(ui::assessments::score_spin(20, std::nullopt));
    EXPECT_EQ(none->text(), QStringLiteral("—"));
}

// Zero must not be taken for a missing score: it is written "0.00", and only nullopt gives an
// empty text. The dash is the box's and the grid's own way to show none.
TEST(ScoreFormat, WritesTwoDecimalsAfterAPointOrNothing) {
    EXPECT_EQ(ui::assessments::fmt(std::nullopt), QString());
    EXPECT_EQ(ui::assessments::fmt(Decimal(0)), "0.00");
    EXPECT_EQ(ui::assessments::fmt(Decimal(20)), "20.00");
    EXPECT_EQ(ui::assessments::fmt(Decimal::parse(QStringLiteral("1.5"))), "1.50");
}

// What the centre asked for: scores entered through the tab are stored, and the results print.
TEST_F(ScoresTabTest, ScoresEnteredThroughTheTabAreStoredAndTheResultsPrint) {
    // The rows follow the names: Alami is row 0, Bennani row 1 and Chraibi row 2, which the row
    // numbers below rely on.
    const Id alami = enrol_named(grp, "Alami", "Aya");
    const Id bennani = enrol_named(grp, "Bennani", "Omar");
    const Id chraibi = enrol_named(grp, "Chraibi", "Sara");
    const Id ev = evaluation(grp, "Contrôle 1").id;
    // Only Chraibi has a stored score beforehand, a 0, so the grid opens with both kinds of row:
    // no score and a score of zero.
    scores(ev, {{chraibi, "0"}});
    ScriptedPrompts prompts;
    // Declared before the tab, and so destroyed after it.
    auto ctx = context();
    ScoresTab tab(ctx);
    tab.show();
    tab.refresh();
    // A first read selects no evaluation by itself; the grid is filled by the selection made next.
    ASSERT_EQ(scores_view(tab).evals->selected_id(), QVariant());
    scores_view(tab).evals->select_id(ev);
    ASSERT_EQ(scores_view(tab).model->rowCount(), 3);
    EXPECT_EQ(shown(tab, 0), QStringLiteral("—"));
    EXPECT_EQ(shown(tab, 2), QStringLiteral("0.00"));  // 0 is a score

    // Moving on to row 2 closes this box before the save, so the 12.50 stored below also proves
    // that a typed value outlives its box.
    enter(tab, 0, 12.5);
    enter(tab, 2, 0);                   // unchanged; Bennani left without a score
    EXPECT_EQ(tab.editor(0), nullptr);  // one score box, on the current row only
    // Made just before the click, so that what it holds comes from the save and not from the
    // selection above.
    const Announcements said(ctx);
    scores_view(tab).btn_save->click();
    EXPECT_EQ(said.sources(), std::vector<const QWidget*>{&tab});  // for the frame to read it again
    EXPECT_EQ(prompts.texts(PromptKind::Info), QStringList{i18n::tr("assessments.saved")});
    EXPECT_EQ(stored(ev, alami), "12.50");
    EXPECT_EQ(stored(ev, bennani), "");  // a row, with no score
    EXPECT_EQ(stored(ev, chraibi), "0.00");
    // Read back: the statistics of what was stored.
    EXPECT_EQ(shown(tab, 0), "12.50");
    EXPECT_TRUE(scores_view(tab).stats->text().contains("Contrôle 1"));
    // Bennani has a row without a score and is left out of the average: 12.50 / 2 = 6.25, where
    // counting a 0 for him would give 12.50 / 3, about 4.17.
    EXPECT_TRUE(scores_view(tab).stats->text().contains("6.25"));   // the average of 12.50 and 0.00
    EXPECT_TRUE(scores_view(tab).stats->text().contains("20.00"));  // the scale

    QTemporaryDir dir;
    const QString path = dir.filePath("resultats.pdf");
    // The answer has to be ready before the click, which asks for the file name.
    prompts.answer_file(path);
    scores_view(tab).btn_print->click();
    ui::components::wait_for_background();  // the document is built off the window's thread
    ASSERT_EQ(prompts.count(PromptKind::SaveFile), 1);
    EXPECT_TRUE(prompts.calls(PromptKind::SaveFile)[0].text.endsWith("resultats.pdf"));
    ASSERT_TRUE(QFile::exists(path));
    const QString text = pdf_text(path);
    EXPECT_TRUE(text.contains("Alami")) << text.toStdString();
    EXPECT_TRUE(text.contains("12.50")) << text.toStdString();
    // The file is then opened through the prompts as a file URL, not as a bare path, hence the
    // conversion.
    EXPECT_EQ(prompts.texts(PromptKind::OpenUrl), QStringList{QUrl::fromLocalFile(path).toString()});
}

TEST_F(ScoresTabTest, ASaveThatChangesNothingSaysSoAndTypedScoresSurviveARefusal) {
    const Id alami = enrol_named(grp, "Alami", "Aya");
    const Id ev = evaluation(grp, "Contrôle").id;
    scores(ev, {{alami, "10"}});
    ScriptedPrompts prompts;
    auto ctx = context();
    ScoresTab tab(ctx);
    tab.show();
    tab.refresh();
    scores_view(tab).evals->select_id(ev);
    // Nothing was typed since the read: the save still answers with one Info prompt and leaves the
    // 10.00 as it was.
    tab.save();
    EXPECT_EQ(prompts.count(PromptKind::Info), 1);
    EXPECT_EQ(stored(ev, alami), "10.00");

    // The student leaves the group before the evaluation's date meanwhile: refused, nothing kept.
    write([&](db::Session& s) {
        // enrol_named() returns the id of the student's InscriptionGroupe row, which is why it can
        // be loaded and changed here.
        auto ig = db::get<models::InscriptionGroupe>(s, alami);
        // kEvalDate is 10 October 2024, so the enrolment now starts on the 11th and the student is
        // not yet in the group on the day itself.
        ig.date_debut = kEvalDate.addDays(1);
        db::update(s, ig);
    });
    // The tab has not been read since that change, so it still lists the student and lets the
    // score be typed; the refusal comes at the save.
    enter(tab, 0, 17);
    tab.save();
    EXPECT_EQ(prompts.count(PromptKind::Warn), 1);
    EXPECT_EQ(stored(ev, alami), "10.00");
    // The grid holds 17.00 while the database holds 10.00: a refused save does not read the scores
    // again, which would wipe the user's entry.
    EXPECT_EQ(shown(tab, 0), "17.00");  // what was typed stays
}

TEST_F(ScoresTabTest, AFailedReadOfTheScoresLeavesNothingToSendUnderAnotherEvaluation) {
    const Id alami = enrol_named(grp, "Alami", "Aya");
    const Id first = evaluation(grp, "Contrôle 1", kEvalDate).id;
    const Id second = evaluation(grp, "Contrôle 2", kEvalDate.addDays(-3)).id;
    ScriptedPrompts prompts;
    auto ctx = context();
    ScoresTab tab(ctx);
    tab.show();
    tab.refresh();
    scores_view(tab).evals->select_id(first);
    enter(tab, 0, 15);
    // The table is hidden only while the selection changes, since that is what reads the scores.
    // It must be back before stored() looks into it.
    hide_table("NOTES");
    scores_view(tab).evals->select_id(second);
    restore_table("NOTES");
    EXPECT_EQ(prompts.count(PromptKind::Critical), 1);
    // The row typed for the first evaluation has to go: if it stayed, the 15 would be saved under
    // the second one, now selected.
    EXPECT_EQ(scores_view(tab).model->rowCount(), 0);
    EXPECT_FALSE(scores_view(tab).btn_save->isEnabled());
    // Called directly, because a click on a disabled button does nothing and would not show that
    // save() itself sends nothing.
    tab.save();
    // "no row" differs from the empty string, which stands for a stored row without a score: here
    // nothing at all was written.
    EXPECT_EQ(stored(second, alami), "no row");
    EXPECT_EQ(stored(first, alami), "no row");
    scores_view(tab).evals->select_id(first);  // a successful read offers the save again
    EXPECT_TRUE(scores_view(tab).btn_save->isEnabled());
}

TEST_F(ScoresTabTest, TheListFollowsTheChosenGroupAndKeepsItsSelection) {
    const Id other = group(annee, niveau, math, prof);
    const Id ours = evaluation(grp, "Contrôle", kEvalDate).id;
    // Dated 12 October against the 10th for ours, so theirs is listed at row 0 and ours at row 1.
    const Id theirs = evaluation(other, "Devoir", kEvalDate.addDays(2)).id;
    const QString our_group =
        read([&](db::Session& s) { return db::get<models::GroupeScolaire>(s, grp).nom_affiche; });
    ScriptedPrompts prompts;
    auto ctx = context();
    ScoresTab tab(ctx);
    tab.refresh();
    // The entry for all groups, then the two groups.
    ASSERT_EQ(scores_view(tab).group->count(), 3);
    EXPECT_EQ(scores_view(tab).group->itemText(0), i18n::tr("attendance.all_groups"));
    ASSERT_EQ(scores_view(tab).evals->model()->rowCount(), 2);
    // Newest first, each title with its group's name.
    EXPECT_EQ(scores_view(tab).evals->model()->index(1, 1).data().toString(), "Contrôle — " + our_group);
    EXPECT_EQ(scores_view(tab).evals->model()->index(1, 0).data().toString(), "10/10/2024");
    EXPECT_EQ(scores_view(tab).evals->model()->index(1, 2).data().toString(), "20.00");
    scores_view(tab).evals->select_id(ours);
    scores_view(tab).group->setCurrentIndex(scores_view(tab).group->findData(id_data(other)));
    ASSERT_EQ(scores_view(tab).evals->model()->rowCount(), 1);
    // Our evaluation is not in the other group's list, so the selection is dropped and does not
    // pass to the one evaluation left.
    EXPECT_EQ(scores_view(tab).evals->selected_id(), QVariant());
    scores_view(tab).group->setCurrentIndex(scores_view(tab).group->findData(id_data(grp)));
    scores_view(tab).evals->select_id(ours);
    scores_view(tab).group->setCurrentIndex(0);
    EXPECT_EQ(scores_view(tab).evals->model()->rowCount(), 2);
    // Widening the list keeps the selection, because the evaluation is still in it.
    EXPECT_EQ(scores_view(tab).evals->selected_id(), id_data(ours));
    (void)theirs;

    archive(grp);  // no longer offered: back to every group on the next refresh
    // The combo still offers the archived group until the tab is read again, so it can be chosen
    // here; the refresh then finds the chosen group gone.
    scores_view(tab).group->setCurrentIndex(scores_view(tab).group->findData(id_data(grp)));
    tab.refresh();
    EXPECT_EQ(scores_view(tab).group->currentIndex(), 0);
    // The fall back to all groups happens without a prompt.
    EXPECT_TRUE(prompts.calls().empty());
}

TEST_F(ScoresTabTest, ANewEvaluationFromTheTabIsSelectedWithItsStudents) {
    enrol_named(grp, "Alami", "Aya");
    ScriptedPrompts prompts;
    auto ctx = context();
    ScoresTab tab(ctx);
    tab.show();
    tab.refresh();
    // The dialog is given only a title and a day below, so the group has to be settled before it
    // opens.
    scores_view(tab).group->setCurrentIndex(scores_view(tab).group->findData(id_data(grp)));
    // Set before the click that brings the dialog up; it fills the dialog in and saves it in the
    // user's place.
    when_modal([](QWidget* w) {
        auto* dialog = qobject_cast<ui::assessments::EvaluationDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        evaluation_view(*dialog).title->setText("Devoir surprise");
        evaluation_view(*dialog).day->setDate(kEvalDate);
        dialog->save();
    });
    scores_view(tab).btn_new->click();
    ASSERT_TRUE(scores_view(tab).evals->selected_id().isValid());
    // The new evaluation has no scores yet, but its one student is already listed for entry.
    EXPECT_EQ(scores_view(tab).model->rowCount(), 1);
    EXPECT_TRUE(scores_view(tab).stats->text().contains("Devoir surprise"));
    EXPECT_TRUE(prompts.calls().empty());
}

// An evaluation made or changed through the tab's dialog is announced, for the frame to read the
// tab once; the tab does not read its list again by itself, and the one written is then selected.
TEST_F(ScoresTabTest, AnEvaluationSavedFromTheDialogIsAnnouncedAndSelected) {
    enrol_named(grp, "Alami", "Aya");
    ScriptedPrompts prompts;
    auto ctx = context();
    ScoresTab tab(ctx);
    tab.show();
    tab.refresh();
    scores_view(tab).group->setCurrentIndex(scores_view(tab).group->findData(id_data(grp)));
    const struct {
        const char* name;
        // A pointer to member, since scores_view() builds a new view at each call: the button is
        // picked from the view of the moment.
        QPushButton* ScoresView::*button;
        const char* title;
    } cases[] = {{"created", &ScoresView::btn_new, "Devoir surprise"},
                 {"changed", &ScoresView::btn_edit, "Devoir surprise, corrige"}};
    // The order counts: "changed" edits the evaluation that "created" left selected.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new one for each case, so that each save is counted from zero.
        const Announcements said(ctx);
        when_modal([&](QWidget* w) {
            auto* dialog = qobject_cast<ui::assessments::EvaluationDialog*>(w);
            ASSERT_NE(dialog, nullptr);
            evaluation_view(*dialog).title->setText(QString::fromUtf8(c.title));
            evaluation_view(*dialog).day->setDate(kEvalDate);
            dialog->save();
        });
        (scores_view(tab).*c.button)->click();
        // The count is taken after settle(), so that a second announcement coming late would show
        // in it.
        settle();
        EXPECT_EQ(said.sources().size(), 1u);
        ASSERT_TRUE(scores_view(tab).evals->selected_id().isValid());
        // The second title extends the first, so the old text left on screen would not pass the
        // "changed" case.
        EXPECT_TRUE(scores_view(tab).stats->text().contains(QString::fromUtf8(c.title)));
        EXPECT_EQ(scores_view(tab).model->rowCount(), 1);
    }
    EXPECT_TRUE(prompts.calls().empty());
}

// Entry and printing are separate rights: evaluations.gerer opens the three entry buttons without
// the print one, and documents.voir does the reverse.
TEST_F(ScoresTabTest, ButtonsFollowTheActorsRights) {
    const struct {
        std::set<QString> permissions;
        bool manage, print;
    } cases[] = {
        {{"evaluations.voir"}, false, false},
        {{"evaluations.voir", "evaluations.gerer"}, true, false},
        {{"evaluations.voir", "documents.voir"}, false, true},
    };
    for (const auto& c : cases) {
        auto ctx = context(c.permissions);
        // The tab is neither read nor given a selection, so the buttons' state comes from the
        // rights alone.
        ScoresTab tab(ctx);
        for (auto* b : {scores_view(tab).btn_new, scores_view(tab).btn_edit, scores_view(tab).btn_save})
            EXPECT_EQ(b->isEnabled(), c.manage);
        EXPECT_EQ(scores_view(tab).btn_print->isEnabled(), c.print);
    }
}

}  // namespace
}  // namespace darsova::testing
