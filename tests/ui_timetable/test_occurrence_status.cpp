// The occurrence status dialog: opens on today and "held" with only the fields of the chosen
// status enabled; one save finds or creates the date's occurrence and sets its status, or changes
// nothing at all when refused.
#include <gtest/gtest.h>

#include "darsova/database/base.h"
#include "darsova/i18n/translation.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/modules/timetable/occurrence_status_dialog.h"
#include "darsova/ui/modules/timetable/timetable_page.h"
#include "occurrence_status_view.h"
#include "timetable_support.h"
#include "timetable_view.h"

namespace darsova::testing {
namespace {

using ui::components::PromptKind;
using ui::components::ScriptedPrompts;
using ui::timetable::OccurrenceStatusDialog;

// Drives the occurrence status dialog against the test database, calling save() directly instead
// of running the dialog modally. Each test fills the fields through OccurrenceStatusView, saves,
// then compares the dialog's result, the recorded prompts and the stored occurrences. A successful
// save is announced by an Info prompt and a refused one by a Warn prompt. The last test goes
// through the page's button instead, with no session selected.
class OccurrenceStatusTest : public TimetableScreenTest {
  protected:
    // Selects by the code stored as item data, so the test does not depend on the translated
    // labels or their order. An unknown code gives index -1 and clears the selection.
    void choose_status(OccurrenceStatusDialog& d, const char* code) {
        const OccurrenceStatusView view(d);
        view.status->setCurrentIndex(view.status->findData(QString::fromLatin1(code)));
    }
    // Reads the whole table, so the tests can tell an updated occurrence from a second one added
    // beside it.
    std::vector<models::SeanceRealisee> occurrences() {
        return read([&](db::Session& s) { return db::select<models::SeanceRealisee>(s, "ORDER BY id"); });
    }
};

TEST_F(OccurrenceStatusTest, OpensOnTodayAndHeldAndEnablesOnlyTheFieldsOfTheStatus) {
    ScriptedPrompts prompts;
    auto ctx = context(kAttendancePermissions);
    OccurrenceStatusDialog d(ctx, slot);
    const OccurrenceStatusView view(d);
    EXPECT_EQ(view.day->date(), kToday);
    EXPECT_EQ(view.status->currentData().toString(), QStringLiteral("REALISEE"));
    struct Case {
        const char* code;
        bool replacement, reason;
    };
    // The last case goes back to the first status, to show that a field enabled for another status
    // is disabled again.
    const Case cases[] = {{"REALISEE", false, false},
                          {"REMPLACEE", true, false},
                          {"ANNULEE", false, true},
                          {"REALISEE", false, false}};
    // Checked before any choice is made: choosing the status already selected emits no index
    // change, so the first case alone would not show that the opening state was set.
    EXPECT_FALSE(view.replacement->isEnabled());
    EXPECT_FALSE(view.reason->isEnabled());
    for (const auto& c : cases) {
        choose_status(d, c.code);
        EXPECT_EQ(view.replacement->isEnabled(), c.replacement) << c.code;
        EXPECT_EQ(view.reason->isEnabled(), c.reason) << c.code;
    }
}

TEST_F(OccurrenceStatusTest, ReplacedThenHeldMovesTheOccurrencesTeacherAndBack) {
    ScriptedPrompts prompts;
    const Id stand_in = teacher("Amrani");
    auto ctx = context(kAttendancePermissions);
    {
        OccurrenceStatusDialog d(ctx, slot);
        const OccurrenceStatusView view(d);
        // The dialog opens on a day the session is not held, so the date has to move to a Monday
        // before a save can succeed.
        view.day->setDate(kMonday);
        choose_status(d, "REMPLACEE");
        view.replacement->setCurrentIndex(
            view.replacement->findData(QVariant::fromValue<qlonglong>(stand_in)));
        d.save();
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    auto rows = occurrences();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].statut, QStringLiteral("REMPLACEE"));
    EXPECT_EQ(rows[0].enseignant_id, stand_in);
    {
        OccurrenceStatusDialog d(ctx, slot);
        const OccurrenceStatusView view(d);
        view.day->setDate(kMonday);
        // The replacement is set although its field is disabled under "held"; the save must ignore
        // it and give the occurrence back to its own teacher.
        view.replacement->setCurrentIndex(
            view.replacement->findData(QVariant::fromValue<qlonglong>(stand_in)));
        d.save();  // "held", the list still showing the stand-in
    }
    rows = occurrences();
    // Still one row: the second save found the occurrence of that date and changed it.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].statut, QStringLiteral("REALISEE"));
    EXPECT_EQ(rows[0].enseignant_id, prof);
    // The prompts object outlives both dialogs, so it holds one message for each save.
    EXPECT_EQ(prompts.texts(PromptKind::Info),
              (QStringList{i18n::tr("common.saved"), i18n::tr("common.saved")}));
}

TEST_F(OccurrenceStatusTest, ARefusedSaveLeavesNoOccurrenceBehind) {
    struct Case {
        QDate day;
        const char* code;
        const char* error;
    };
    const Case cases[] = {
        {kToday, "REALISEE", "errors.session_not_on_date"},              // a Wednesday
        {QDate(2024, 8, 26), "REALISEE", "errors.session_not_on_date"},  // a Monday before its validity
        {kMonday, "REMPLACEE", "errors.teacher_not_active"},             // no replacement chosen
    };
    auto ctx = context(kAttendancePermissions);
    for (const auto& c : cases) {
        // Created anew for each case, so the warning compared below can only come from this case's
        // save.
        ScriptedPrompts prompts;
        OccurrenceStatusDialog d(ctx, slot);
        const OccurrenceStatusView view(d);
        view.day->setDate(c.day);
        choose_status(d, c.code);
        // Index -1 leaves no teacher selected, which the third case needs to be refused; the first
        // two are refused for their date.
        view.replacement->setCurrentIndex(-1);
        d.save();
        EXPECT_NE(d.result(), QDialog::Accepted) << c.error;
        EXPECT_EQ(prompts.texts(PromptKind::Warn), QStringList{i18n::tr(c.error)});
        // Checked after each case: a save that created the occurrence before refusing the status
        // would leave a row here.
        EXPECT_TRUE(occurrences().empty()) << c.error;
    }
}

TEST_F(OccurrenceStatusTest, ThePagesButtonDoesNothingWithoutASelectedSession) {
    ScriptedPrompts prompts;
    auto ctx = context(kAttendancePermissions);
    ui::timetable::TimetablePage page(ctx);
    page.refresh();
    ModalGuard guard;
    TimetableView(page).btn_occurrence->click();
    settle();
    // Neither a dialog nor a message: with nothing selected the click is silently ignored.
    EXPECT_EQ(guard.opened, 0);
    EXPECT_TRUE(prompts.calls().empty());
}

}  // namespace
}  // namespace darsova::testing
