// The teachers' pay tab's hours validation dialog and its pay-terms operations (convention with
// per-group rates, monthly salary), which no control of the tab offers.
#include <gtest/gtest.h>

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>

#include "darsova/i18n/translation.h"
#include "darsova/ui/components/amount_field.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "pay_tab_view.h"
#include "support/screens/screen_events.h"
#include "teacher_pay_view.h"
#include "teacher_tab_support.h"

namespace darsova::testing {
namespace {

using ui::components::AmountField;
using ui::components::PromptKind;
using ui::components::QuickForm;
using ui::components::ScriptedPrompts;
using ui::payroll::TeacherPayTab;

// Acts on the validation dialog once it is open: `keep` tells, for each line in order, whether it
// stays ticked; then the dialog is accepted (or cancelled).
void answer_dialog(std::function<bool(int)> keep, bool accept, QStringList* lines = nullptr) {
    // Must be called before the click that opens the dialog, because a modal dialog holds that
    // click until it is answered. The predicate is moved into the closure and outlives this call,
    // whereas `lines` is a plain pointer: the caller's list has to live until the dialog has
    // closed.
    when_modal([keep = std::move(keep), accept, lines](QWidget* w) {
        auto* list = w->findChild<QListWidget*>(QStringLiteral("pending_hours"));
        for (int i = 0; i < list->count(); ++i) {
            EXPECT_EQ(list->item(i)->checkState(), Qt::Checked);
            // The text is taken before any unticking and for each line, so the caller sees the
            // full list even when it keeps none of them.
            if (lines) *lines << list->item(i)->text();
            if (!keep(i)) list->item(i)->setCheckState(Qt::Unchecked);
        }
        auto* box = w->findChild<QDialogButtonBox*>();
        // The button is found by its role, not its caption, so the helper works in whichever
        // language the dialog is shown.
        for (auto* b : box->buttons())
            if (box->buttonRole(b) == (accept ? QDialogButtonBox::AcceptRole : QDialogButtonBox::RejectRole))
                b->click();
    });
}

// Adds a count of the validated sessions over the whole table, with no filter on teacher or month,
// so a row stored for the wrong teacher would show up too.
class TeacherTermsTest : public TeacherTabTest {
  protected:
    long long validated() {
        return read([](db::Session& s) {
            return s.scalar<long long>("SELECT COUNT(*) FROM HEURES_ENSEIGNEES_VALIDEES").value_or(0);
        });
    }
};

TEST_F(TeacherTermsTest, HeldSessionsOfTheMonthAreListedTickedAndTheTickedOnesValidated) {
    hourly(prof, "80");
    const Id first = occurrence(prof, QDate(2025, 3, 4), 90);
    // This session and the next two must stay out of the list: one was given by a replacement, one
    // was cancelled and one belongs to February. That leaves 4 and 25 March, hence two lines.
    occurrence(prof, QDate(2025, 3, 11), 60, "REMPLACEE", teacher("Alami"));
    occurrence(prof, QDate(2025, 3, 18), 90, "ANNULEE");
    occurrence(prof, QDate(2025, 2, 25), 90);
    const Id last = occurrence(prof, QDate(2025, 3, 25), 120);
    ScriptedPrompts prompts;
    auto ctx = context(teacher_pay::kPayPermissions);
    TeacherPayTab tab(ctx);
    tab.refresh();  // the first show
    pay_tab_view(tab).table->select_id(prof);

    QStringList lines;
    answer_dialog([](int) { return false; }, false, &lines);  // cancelled: nothing happens
    teacher_pay_view(tab).validate_hours_btn->click();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("04/03/2025 \u2014 ")));
    EXPECT_TRUE(
        lines[0].endsWith(QStringLiteral(" \u2014 90 min (") + i18n::tr("attendance.occ_REALISEE") + ')'));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("25/03/2025")));
    EXPECT_EQ(validated(), 0);
    EXPECT_EQ(prompts.calls().size(), 0u);

    // Keeps only the line at index 0, the session of 4 March; its id is then compared with the
    // stored row, so validating the wrong one would be noticed.
    answer_dialog([](int i) { return i == 0; }, true);
    teacher_pay_view(tab).validate_hours_btn->click();
    EXPECT_EQ(prompts.texts(PromptKind::Info), QStringList{i18n::tr("payroll.hours_validated", {{"n", 1}})});
    EXPECT_EQ(validated(), 1);
    EXPECT_EQ(read([&](db::Session& s) {
                  return s.scalar<long long>("SELECT seance_realisee_id FROM HEURES_ENSEIGNEES_VALIDEES");
              }),
              first);

    // Only the one left unticked is listed again; unticking it too validates nothing, journalled.
    lines.clear();
    answer_dialog([](int) { return false; }, true, &lines);
    teacher_pay_view(tab).validate_hours_btn->click();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(prompts.texts(PromptKind::Info).last(), i18n::tr("payroll.hours_validated", {{"n", 0}}));
    EXPECT_EQ(validated(), 1);
    // Newest entry first, as earlier validations have written to the same journal. Accepting with
    // nothing ticked is still an act of the user and is recorded, with an empty list and a count
    // of 0.
    EXPECT_EQ(
        read([](db::Session& s) {
            return s.scalar<QString>(
                "SELECT details FROM JOURNAL_AUDIT WHERE action = 'VALIDATION_HEURES' ORDER BY id DESC");
        }).value_or(QString()),
        QStringLiteral(R"({"seances": [], "validees": 0})"));
    // The session of 25 March was unticked twice and is still pending, so it can be validated now,
    // bringing the count to two.
    answer_dialog([](int) { return true; }, true);
    teacher_pay_view(tab).validate_hours_btn->click();
    EXPECT_EQ(validated(), 2);
    EXPECT_EQ(read([&](db::Session& s) {
                  return s.scalar<long long>(
                      "SELECT seance_realisee_id FROM HEURES_ENSEIGNEES_VALIDEES ORDER BY id DESC");
              }),
              last);

    prompts.reset();
    // No answer is prepared for a dialog: with both sessions validated, the click must end in a
    // message and open nothing.
    teacher_pay_view(tab).validate_hours_btn->click();
    EXPECT_EQ(prompts.texts(PromptKind::Info), QStringList{i18n::tr("payroll.no_pending_hours")});
}

TEST_F(TeacherTermsTest, AFailedReadOfThePendingSessionsIsShownAsAFailure) {
    hourly(prof, "80");
    occurrence(prof, QDate(2025, 3, 4), 90);
    ScriptedPrompts prompts;
    auto ctx = context(teacher_pay::kPayPermissions);
    TeacherPayTab tab(ctx);
    tab.refresh();  // the first show
    pay_tab_view(tab).table->select_id(prof);
    // Renamed after the teacher is selected, so the failing read is the one that the button starts
    // and not the loading of the tab.
    write([](db::Session& s) { s.exec("ALTER TABLE SEANCES_REALISEES RENAME TO GONE"); });
    teacher_pay_view(tab).validate_hours_btn->click();
    write([](db::Session& s) { s.exec("ALTER TABLE GONE RENAME TO SEANCES_REALISEES"); });
    EXPECT_EQ(prompts.count(PromptKind::Critical), 1);
    // A failed read must not pass for an empty list, or the user would believe that the month's
    // hours were all validated.
    EXPECT_EQ(prompts.count(PromptKind::Info), 0);  // not "nothing to validate"
}

TEST_F(TeacherTermsTest, ValidatingInAClosedMonthIsRefusedWhole) {
    hourly(prof, "80");
    occurrence(prof, QDate(2025, 3, 4), 90);
    const Id p = period(prof, "2025-03");
    compute(p);
    // Closed through the service before the tab exists. The session was left unvalidated, so there
    // is still one that someone could try to validate.
    write([&](db::Session& s) { services::teacher_pay::ledger.close_period(s, actor, p); });
    ScriptedPrompts prompts;
    auto ctx = context(teacher_pay::kPayPermissions);
    TeacherPayTab tab(ctx);
    tab.refresh();  // the first show
    pay_tab_view(tab).table->select_id(prof);
    answer_dialog([](int) { return true; }, true);
    teacher_pay_view(tab).validate_hours_btn->click();
    EXPECT_EQ(prompts.count(PromptKind::Warn), 1);
    // The warning comes with nothing stored: a closed month keeps the hours on which its pay was
    // computed.
    EXPECT_EQ(validated(), 0);
}

TEST_F(TeacherTermsTest, APercentageConventionThenOneRatePerActiveGroup) {
    // An opened month is enough to be listed, which lets the teacher be selected and given a first
    // convention.
    period(prof, "2025-03");  // listed without a convention yet
    ScriptedPrompts prompts;
    auto ctx = context(teacher_pay::kPayPermissions);
    TeacherPayTab tab(ctx);
    tab.refresh();  // the first show
    pay_tab_view(tab).table->select_id(prof);
    QString hint;
    prompts.answer_form([&](QuickForm& f) {
        EXPECT_EQ(static_cast<QComboBox*>(f.widget("mode"))->currentData().toString(),
                  QStringLiteral("POURCENTAGE"));
        // The form proposes the first day of the month on screen, not the current date.
        EXPECT_EQ(static_cast<QDateEdit*>(f.widget("start"))->date(), QDate(2025, 3, 1));
        // Copied out because the form's widgets can only be read while it is being answered; the
        // text is checked after the operation.
        hint = static_cast<QLabel*>(f.widget("info"))->text();
        static_cast<AmountField*>(f.widget("rate"))->set_amount(Money::of(Decimal::from_string("12.5")));
        return true;
    });
    // Agrees to go on to rates by group. The two numbers queued next are used in the order of the
    // groups, 15 for the first and 20 for the second.
    prompts.answer_confirm(true);
    prompts.answer_double(15).answer_double(20);
    tab.convention();
    EXPECT_TRUE(hint.startsWith(i18n::tr("payroll.convention_hint") + '\n'));
    EXPECT_TRUE(hint.contains(", "));
    const auto asked = prompts.calls(PromptKind::Double);
    ASSERT_EQ(asked.size(), 2u);
    // Each group starts from the convention's own rate, 12.50, and accepts values from 0 to 100.
    EXPECT_EQ(asked[0].extra, QStringLiteral("12.50 [0.00, 100.00]"));
    EXPECT_EQ(read([](db::Session& s) {
                  return s.scalar<long long>("SELECT COUNT(*) FROM TAUX_POURCENTAGE_GROUPES").value_or(0);
              }),
              2);
    const QString details =
        read([](db::Session& s) {
            return s.scalar<QString>("SELECT details FROM JOURNAL_AUDIT WHERE action = 'TAUX_GROUPES'");
        }).value_or(QString());
    // The journal entry maps each group's id to its rate with two decimals, so it tells which
    // group received 15.00 and which 20.00.
    EXPECT_EQ(details, QStringLiteral(R"({"%1": "15.00", "%2": "20.00"})").arg(math_a).arg(phys_a));
    // Two confirmations because there are two separate recordings, first the convention and then
    // the group rates.
    EXPECT_EQ(prompts.texts(PromptKind::Info),
              (QStringList{i18n::tr("common.saved"), i18n::tr("common.saved")}));
    EXPECT_EQ(row_of(tab, prof).size(), 7);
}

TEST_F(TeacherTermsTest, PerGroupRatesAreAllOrNothing) {
    // An empty answer stands for cancelling the number prompt; `warned` tells whether the user
    // should be given a reason.
    struct Case {
        std::vector<std::optional<double>> answers;
        bool warned;
    };
    // Cancelled at the second group; a rate of 0 for one group.
    const Case cases[] = {{{15, std::nullopt}, false}, {{15, 0}, true}};
    for (const Case& c : cases) {
        // The flag differs between the two cases, so each gets a teacher of its own with a
        // distinct name.
        const Id t = teacher(QStringLiteral("Prof%1").arg(c.warned));
        // Both groups pass to the new teacher, so exactly these two are asked about and the
        // teacher of the previous case no longer holds them.
        write([&](db::Session& s) {
            for (Id g : {math_a, phys_a}) {
                auto row = db::get<models::GroupeScolaire>(s, g);
                row.enseignant_id = t;
                db::update(s, row);
            }
        });
        period(t, "2025-03");
        ScriptedPrompts prompts;
        auto ctx = context(teacher_pay::kPayPermissions);
        TeacherPayTab tab(ctx);
        tab.refresh();  // the first show
        pay_tab_view(tab).table->select_id(t);
        prompts.answer_form(with_amount("rate", "10"));
        prompts.answer_confirm(true);
        for (const auto& a : c.answers) prompts.answer_double(a);
        tab.convention();
        EXPECT_EQ(prompts.count(PromptKind::Warn), c.warned ? 1 : 0);
        // The convention is recorded before the rates are asked, so giving up on the rates does
        // not undo it.
        EXPECT_EQ(read([&](db::Session& s) {
                      return s.scalar<long long>(
                          "SELECT COUNT(*) FROM CONVENTIONS_REMUNERATION_ENSEIGNANTS WHERE enseignant_id = ?",
                          t);
                  }),
                  1);  // the convention stays
        // In both cases the first group was answered with a valid 15, yet no rate is stored: the
        // rates are written together once the last answer is accepted, or not at all.
        EXPECT_EQ(read([](db::Session& s) {
                      return s.scalar<long long>("SELECT COUNT(*) FROM TAUX_POURCENTAGE_GROUPES").value_or(0);
                  }),
                  0);
    }
}

TEST_F(TeacherTermsTest, ARefusedConventionAsksNothingMoreAndAMonthlySalaryIsGross) {
    percent(prof, "10", QDate(2025, 3, 5));
    ScriptedPrompts prompts;
    auto ctx = context(teacher_pay::kPayPermissions);
    TeacherPayTab tab(ctx);
    tab.refresh();  // the first show
    pay_tab_view(tab).table->select_id(prof);
    // Only the rate is filled in, so the start stays at the proposed 1 March, which precedes the
    // existing convention of 5 March.
    prompts.answer_form(with_amount("rate", "10"));
    tab.convention();  // starts 2025-03-01, before the latest convention
    EXPECT_EQ(prompts.texts(PromptKind::Warn), QStringList{i18n::tr("errors.convention_not_after_previous")});
    // The question that leads to the group rates must not follow a refusal, since there is no new
    // convention for them to belong to.
    EXPECT_EQ(prompts.count(PromptKind::Confirm), 0);

    prompts.answer_form([](QuickForm& f) {
        static_cast<AmountField*>(f.widget("amount"))->set_amount(Money::of(Decimal::from_string("1500")));
        static_cast<QDateEdit*>(f.widget("start"))->setDate(QDate(2025, 4, 1));
        return true;
    });
    tab.monthly_salary();
    const auto row = read([&](db::Session& s) {
        return db::select_one<models::HistoriqueSalaireEnseignant>(s, " WHERE enseignant_id = ?", prof);
    });
    // Stops here if no salary was stored, because the checks below dereference the row.
    ASSERT_TRUE(row);
    EXPECT_EQ(row->salaire_mensuel, Decimal::from_string("1500"));
    // The scripted answer sets only the amount and the start date, so the gross nature is what
    // gets stored without the user choosing it.
    EXPECT_EQ(row->nature, QStringLiteral("BRUT"));
    EXPECT_EQ(row->date_debut, QDate(2025, 4, 1));
}

}  // namespace
}  // namespace darsova::testing
