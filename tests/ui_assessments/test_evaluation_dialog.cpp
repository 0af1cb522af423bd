// The evaluation dialog: what it proposes for a new evaluation, what it shows of a stored one (its
// own group included when the list no longer offers it), and saves that close it only once
// committed.
#include <gtest/gtest.h>

#include "assessments_support.h"
#include "darsova/i18n/translation.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/modules/assessments/choice_items.h"
#include "darsova/ui/modules/assessments/evaluation_dialog.h"
#include "evaluation_view.h"

namespace darsova::testing {
namespace {

using ui::assessments::EvaluationDialog;
using ui::assessments::id_data;
using ui::components::PromptKind;
using ui::components::ScriptedPrompts;

class EvaluationDialogTest : public AssessmentScreenTest {
  protected:
    // The details of the newest journal entry for this action on evaluations. Earlier entries stay
    // in the table, so the highest id picks the latest save; without an entry the result is an
    // empty string.
    QString audit_details(const char* action) {
        return read([&](db::Session& s) {
            return s
                .scalar<QString>(
                    "SELECT details FROM \"JOURNAL_AUDIT\" WHERE action = ? AND entite = 'EVALUATIONS' "
                    "ORDER BY id DESC LIMIT 1",
                    QString::fromLatin1(action))
                .value_or(QString());
        });
    }
};

TEST_F(EvaluationDialogTest, ANewEvaluationProposesTheGroupAndDefaultsAndIsStoredAsTyped) {
    // A second group beside the fixture's own, so that finding it selected shows that the
    // constructor's argument was followed and not merely the only choice taken.
    const Id other = group(annee, niveau, math, prof);
    ScriptedPrompts prompts;
    auto ctx = context();
    EvaluationDialog dialog(ctx, other);
    const auto view = evaluation_view(dialog);
    EXPECT_EQ(dialog.windowTitle(), i18n::tr("assessments.new"));
    EXPECT_EQ(view.group->currentData(), id_data(other));
    EXPECT_TRUE(view.group->isEnabled());
    EXPECT_EQ(view.group->count(), 2);
    EXPECT_TRUE(view.title->text().isEmpty());
    // A new evaluation is dated with the fixture's fixed today, not with kEvalDate, which the
    // helper gives to stored ones.
    EXPECT_EQ(view.day->date(), kToday);
    EXPECT_DOUBLE_EQ(view.max->value(), 20);
    EXPECT_DOUBLE_EQ(view.coef->value(), 1);
    EXPECT_DOUBLE_EQ(view.max->minimum(), 1);
    EXPECT_DOUBLE_EQ(view.max->maximum(), 1000);
    EXPECT_DOUBLE_EQ(view.coef->minimum(), 0.25);
    EXPECT_DOUBLE_EQ(view.coef->singleStep(), 0.5);

    // The surrounding spaces are there to be trimmed: the stored title is expected as "Devoir 1".
    view.title->setText("  Devoir 1  ");
    view.max->setValue(40);
    view.coef->setValue(2.5);
    // save() is called directly, without exec(). A QDialog's result starts as Rejected, so
    // Accepted can only come from the save having closed the dialog.
    dialog.save();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    // Asserted, not just expected, because the optional is dereferenced in the read that follows.
    ASSERT_TRUE(dialog.saved_evaluation());
    const auto ev =
        read([&](db::Session& s) { return db::get<models::Evaluation>(s, *dialog.saved_evaluation()); });
    EXPECT_EQ(ev.groupe_id, other);
    EXPECT_EQ(ev.titre, "Devoir 1");
    EXPECT_EQ(ev.date_evaluation, kToday);
    // Compared as text to pin the two decimals as well: 40 comes back as "40.00" and 2.5 as
    // "2.50".
    EXPECT_EQ(ev.note_maximale.to_qstring(), "40.00");
    EXPECT_EQ(ev.coefficient.to_qstring(), "2.50");
    EXPECT_TRUE(prompts.calls().empty());  // a successful save says nothing
}

TEST_F(EvaluationDialogTest, RefusedSavesLeaveTheDialogOpenWithTheServicesReason) {
    const Id a = enrol_named(grp, "Alami", "Aya");
    const Id ev = evaluation(grp, "Contrôle").id;
    // This 15 is the best score that the cases below measure the maximum against: 14.5 is refused
    // and 15 is accepted, so the limit is inclusive.
    scores(ev, {{a, "15"}});
    const struct {
        const char* name;
        QString title;
        double max;
        const char* refusal;  // nullptr: accepted
    } cases[] = {
        {"blank_title", "   ", 20, "errors.field_required"},
        {"max_below_best_score", "Contrôle", 14.5, "errors.score_max_below_notes"},
        {"max_equal_to_best_score", "Contrôle", 15, nullptr},
    };
    // The passes share one stored evaluation. The accepted case comes last because it changes the
    // maximum from 20 to 15; the refused ones before it run against the evaluation as first
    // stored.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompts prompts;
        auto ctx = context();
        EvaluationDialog dialog(ctx, std::nullopt, ev);
        const auto view = evaluation_view(dialog);
        view.title->setText(c.title);
        view.max->setValue(c.max);
        dialog.save();
        if (c.refusal) {
            // A refusal by the service is a warning, shown once, and must not close the dialog.
            EXPECT_NE(dialog.result(), QDialog::Accepted);
            ASSERT_EQ(prompts.count(PromptKind::Warn), 1);
            // The message up to its first value.
            EXPECT_TRUE(
                prompts.texts(PromptKind::Warn)[0].startsWith(i18n::tr(c.refusal).section('{', 0, 0)));
            EXPECT_EQ(view.title->text(), c.title);  // what was typed stays
        } else {
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_TRUE(prompts.calls().empty());
        }
    }
}

// An edited evaluation shows and sends its own group, even when the list no longer offers it
// (archived) or offers nothing at all; the journal then names that group.
TEST_F(EvaluationDialogTest, AnEditKeepsShowingAndSendingTheEvaluationsOwnGroup) {
    // Keeps one group on offer in the first pass, once the evaluation's own is archived; the
    // second pass archives this one too.
    const Id other = group(annee, niveau, math, prof);
    const auto ev = evaluation(grp, "Contrôle", kEvalDate, 20, 2);
    const QString own_name =
        read([&](db::Session& s) { return db::get<models::GroupeScolaire>(s, grp).nom_affiche; });
    // Both passes edit the same evaluation, so the second starts from what the first saved.
    // Archiving grp again just writes the same status.
    for (const bool nothing_offered : {false, true}) {
        SCOPED_TRACE(nothing_offered ? "no group offered" : "another group offered");
        archive(grp);
        if (nothing_offered) archive(other);
        ScriptedPrompts prompts;
        auto ctx = context();
        EvaluationDialog dialog(ctx, std::nullopt, ev.id);
        const auto view = evaluation_view(dialog);
        EXPECT_EQ(dialog.windowTitle(), i18n::tr("assessments.edit"));
        EXPECT_FALSE(view.group->isEnabled());
        EXPECT_EQ(view.group->currentData(), id_data(grp));
        EXPECT_TRUE(view.group->currentText().contains(own_name));
        // Read afresh in each pass, since the title grows: "Contrôle", then "Contrôle revu", then
        // "Contrôle revu revu".
        const QString before =
            read([&](db::Session& s) { return db::get<models::Evaluation>(s, ev.id).titre; });
        EXPECT_EQ(view.title->text(), before);
        EXPECT_EQ(view.day->date(), kEvalDate);
        EXPECT_DOUBLE_EQ(view.coef->value(), 2);
        view.title->setText(before + " revu");
        dialog.save();
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_TRUE(prompts.calls().empty());
        const auto stored = read([&](db::Session& s) { return db::get<models::Evaluation>(s, ev.id); });
        EXPECT_EQ(stored.groupe_id, grp);
        // The group's name has to be in the journal although the group is archived and its list
        // entry cannot be changed.
        EXPECT_TRUE(audit_details("MODIFICATION").contains(own_name));
    }
}

TEST_F(EvaluationDialogTest, WithNoGroupOfferedANewEvaluationIsRefusedAndTheDialogStaysOpen) {
    // The fixture's group is the only one here, so archiving it empties the list, even though the
    // dialog is asked to propose that very group.
    archive(grp);
    ScriptedPrompts prompts;
    auto ctx = context();
    EvaluationDialog dialog(ctx, grp);
    const auto view = evaluation_view(dialog);
    EXPECT_EQ(view.group->count(), 0);
    view.title->setText("Devoir");
    dialog.save();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(prompts.count(PromptKind::Warn), 1);
    // Each test has its own database and this one stores no evaluation beforehand, so the whole
    // table can be counted.
    EXPECT_EQ(
        read([&](db::Session& s) { return s.scalar<long long>("SELECT COUNT(*) FROM \"EVALUATIONS\""); }), 0);
}

TEST_F(EvaluationDialogTest, AnEditWhoseEvaluationCannotBeReadOffersNoSave) {
    const Id ev = evaluation(grp, "Contrôle").id;
    // Hidden before the dialog is built, because the constructor is what reads the evaluation.
    hide_table("EVALUATIONS");
    ScriptedPrompts prompts;
    auto ctx = context();
    EvaluationDialog dialog(ctx, std::nullopt, ev);
    const auto view = evaluation_view(dialog);
    // The table is back before the checks, so the disabled button reflects the read that failed
    // during construction. That failure is reported as Critical, unlike a service's refusal, which
    // is a Warn.
    restore_table("EVALUATIONS");
    EXPECT_EQ(prompts.count(PromptKind::Critical), 1);
    EXPECT_FALSE(view.save_button->isEnabled());
}

}  // namespace
}  // namespace darsova::testing
