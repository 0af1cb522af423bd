// The teachers' pay tab: the month table and its totals, the hours-validation button, the detail
// panel, and the operations that need a selected teacher.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "darsova/i18n/translation.h"
#include "darsova/reports/finance_reports.h"
#include "darsova/services/pedagogy/structure.h"
#include "darsova/ui/components/amount_field.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/modules/expenses/expenses_page.h"
#include "darsova/ui/modules/payroll/teacher_pay_tab.h"
#include "expenses_page_view.h"
#include "pay_tab_view.h"
#include "support/actors.h"
#include "support/screens/app_language.h"
#include "teacher_pay_view.h"
#include "teacher_tab_support.h"

namespace darsova::testing {
namespace {

using ui::components::PromptKind;
using ui::components::ScriptedPrompts;
using ui::payroll::TeacherPayTab;

// Drives the teachers' pay tab through its own widgets over the fixture's database, then checks
// table cells, labels, recorded prompts and stored rows. A case writes conventions and months
// first, builds the tab or its page with a chosen permission set, and refreshes it so that the
// rows exist before a teacher is selected. Dialogs are answered by script, so an answer has to be
// queued before the click that opens the dialog. Failed reads are provoked by renaming a table and
// naming it back. Expected amounts go through the formatter used here, which keeps the comparisons
// independent of how money is written.
QString money(const char* text) {
    return ui::components::fmt_money(Decimal::from_string(text));
}

TEST_F(TeacherTabTest, TheMonthListsTeachersWithAConventionOrAMonthAndTotalsTheirComputations) {
    const Id alami = teacher("Alami");
    const Id idle = teacher("Zeroual");
    const Id gone = teacher("Archive", "ARCHIVE");
    monthly(prof, "3000", QDate(2024, 10, 1));
    monthly(alami, "2000", QDate(2024, 10, 1));
    // The archived teacher is given a month on purpose: having one would be enough to be listed,
    // so the absence checked below comes from the status alone.
    period(gone, "2025-03");
    // Only this month is computed. Alami has a convention of 2000 but no computation, which is
    // what separates the total from the count further down.
    compute(period(prof, "2025-03"));
    ScriptedPrompts prompts;
    auto ctx = context(teacher_pay::kPayPermissions);
    TeacherPayTab tab(ctx);
    const auto view = pay_tab_view(tab);
    tab.refresh();  // the first show
    // Ordered by family name; neither the teacher without convention nor the archived one.
    const auto shown = rows(*view.table);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[0][0].startsWith(QStringLiteral("Alami")));
    EXPECT_TRUE(shown[1][0].startsWith(QStringLiteral("Bennani")));
    EXPECT_TRUE(row_of(tab, idle).isEmpty());
    // The count covers the rows, the total only the computations: two teachers are listed, yet the
    // sum is 3000 and not 5000, since Alami's 2000 has not been computed.
    EXPECT_EQ(view.totals->text(), i18n::tr("payroll.teachers_total", {{"total", money("3000")}, {"n", 2}}));
    // The other teacher's month was opened by the load.
    EXPECT_EQ(period_status(alami), QStringLiteral("OUVERTE"));

    // A month before any convention: empty, with a zero total.
    view.month->setCurrentIndex(view.month->findData(QStringLiteral("2024-09")));
    // Both conventions start on 1 October 2024 and the archived teacher's month is March 2025, so
    // nothing reaches back to September 2024.
    EXPECT_TRUE(rows(*view.table).empty());
    EXPECT_EQ(view.totals->text(), i18n::tr("payroll.teachers_total", {{"total", money("0")}, {"n", 0}}));
    EXPECT_EQ(prompts.calls().size(), 0u);
}

TEST_F(TeacherTabTest, ReloadingKeepsTheTeacherSelectedAndAnotherMonthShowsItsOwnFigures) {
    monthly(prof, "3000");
    // February alone is computed, so the same teacher shows a dash in the month opened first and
    // 3000 after the switch. Equal figures in both months would not reveal a table that failed to
    // reload.
    compute(period(prof, "2025-02"));
    ScriptedPrompts prompts;
    auto ctx = context(teacher_pay::kPayPermissions);
    TeacherPayTab tab(ctx);
    const auto view = pay_tab_view(tab);
    tab.refresh();  // the first show
    view.table->select_id(prof);
    EXPECT_EQ(row_of(tab, prof)[2], QStringLiteral("\u2014"));
    view.month->setCurrentIndex(view.month->findData(QStringLiteral("2025-02")));
    // Changing the month reloads the rows, and the selection has to survive by teacher id. The
    // detail panel checked below relies on it, as no second selection is made.
    EXPECT_EQ(view.table->selected_id().toLongLong(), prof);
    EXPECT_EQ(row_of(tab, prof)[2], money("3000"));
    EXPECT_TRUE(teacher_pay_view(tab).calc_info->text().startsWith(
        i18n::tr("payroll.calc_monthly", {{"amount", money("3000")}})));
}

TEST_F(TeacherTabTest, AFailedLoadOfAnotherMonthLeavesNoFiguresOfTheMonthBefore) {
    monthly(prof, "3000");
    ScriptedPrompts prompts;
    auto ctx = context(teacher_pay::kPayPermissions);
    TeacherPayTab tab(ctx);
    const auto view = pay_tab_view(tab);
    tab.refresh();  // the first show
    ASSERT_EQ(rows(*view.table).size(), 1u);
    // With the computations table renamed, the month's load fails on a real database error. The
    // tab has already loaded once, so there are old figures that could wrongly stay.
    write([](db::Session& s) { s.exec("ALTER TABLE CALCULS_REMUNERATION_ENSEIGNANTS RENAME TO GONE"); });
    // Reloading the same month may keep its rows: they are still figures of the month named in the
    // selector, only not refreshed.
    tab.refresh();  // same month: the rows stay
    EXPECT_EQ(rows(*view.table).size(), 1u);
    // Here the selector moves to February while the load fails. March's rows and total would now
    // stand under the wrong month, so both must be emptied.
    view.month->setCurrentIndex(view.month->findData(QStringLiteral("2025-02")));
    // The table gets its name back only after both failing loads have run; the checks that follow
    // read widgets and the prompt record, not the database.
    write([](db::Session& s) { s.exec("ALTER TABLE GONE RENAME TO CALCULS_REMUNERATION_ENSEIGNANTS"); });
    EXPECT_TRUE(rows(*view.table).empty());
    EXPECT_TRUE(view.totals->text().isEmpty());
    // One message for each failed load: the refresh of the same month and the change to February.
    EXPECT_EQ(prompts.count(PromptKind::Critical), 2);
}

// Two separate rules are checked: the pay mode in force in the month shown decides whether the
// button is visible, and the permission decides whether it is enabled. A user without the right
// still sees it, greyed.
TEST_F(TeacherTabTest, HoursValidationShowsOnlyForAnHourlyMonthAndFollowsThePermission) {
    const Id alami = teacher("Alami");
    hourly(prof, "80");
    monthly(alami, "2000");
    // From April on, Bennani is paid monthly.
    convention(prof, "MENSUEL", QDate(2025, 4, 1));
    ScriptedPrompts prompts;
    for (bool allowed : {true, false}) {
        auto perms = teacher_pay::kPayPermissions;
        if (!allowed) perms.erase(QStringLiteral("paie_enseignants.valider_heures"));
        auto ctx = context(perms);
        TeacherPayTab tab(ctx);
        const auto view = pay_tab_view(tab);
        tab.refresh();  // the first show
        // Qt reports a child as not visible while its window is hidden, so without this call the
        // visibility checks expecting true would fail whatever the tab decided.
        tab.show();
        EXPECT_FALSE(teacher_pay_view(tab).validate_hours_btn->isVisible());  // no row yet
        view.table->select_id(prof);
        EXPECT_TRUE(teacher_pay_view(tab).validate_hours_btn->isVisible());
        EXPECT_EQ(teacher_pay_view(tab).validate_hours_btn->isEnabled(), allowed);
        view.table->select_id(alami);
        EXPECT_FALSE(teacher_pay_view(tab).validate_hours_btn->isVisible());
        view.table->select_id(prof);
        // The teacher stays selected while the month moves to April, where the monthly convention
        // has replaced the hourly one. The button must therefore follow the month as well as the
        // selection.
        view.month->setCurrentIndex(view.month->findData(QStringLiteral("2025-04")));
        EXPECT_FALSE(teacher_pay_view(tab).validate_hours_btn->isVisible());
    }
}

TEST_F(TeacherTabTest, TheDetailShowsTheConventionUntilComputedThenTheComputation) {
    hourly(prof, "80");
    ScriptedPrompts prompts;
    auto ctx = context(teacher_pay::kPayPermissions);
    TeacherPayTab tab(ctx);
    tab.refresh();  // the first show
    EXPECT_EQ(teacher_pay_view(tab).calc_info->text(), i18n::tr("payroll.select_person"));
    pay_tab_view(tab).table->select_id(prof);
    EXPECT_EQ(teacher_pay_view(tab).calc_info->text(),
              i18n::tr("payroll.convention_line",
                       {{"mode", i18n::tr("payroll.mode_HEURE")}, {"since", QStringLiteral("01/09/2024")}}) +
                  QStringLiteral(" \u2014 ") + i18n::tr("payroll.not_computed"));

    // Two sessions of 90 minutes make 180 minutes, shown as 3.00 hours; at 80 an hour the
    // computation gives 240. They are validated through the fixture, so this test does not depend
    // on the validation dialog.
    validate({occurrence(prof, QDate(2025, 3, 4), 90), occurrence(prof, QDate(2025, 3, 11), 90)});
    tab.button("payroll.compute")->click();
    // The whole line is compared, including the moment of computation, so the test relies on the
    // fixture's clock standing at 28/03/2025 09:05. Bonuses, allowances and deductions are zero
    // because none was entered.
    const QString expected = i18n::tr(
        "payroll.calc_line", {{"detail", i18n::tr("payroll.calc_hours", {{"hours", QStringLiteral("3.00")},
                                                                         {"rate", money("80")}})},
                              {"primes", money("0")},
                              {"indemn", money("0")},
                              {"retenues", money("0")},
                              {"total", money("240")},
                              {"date", QStringLiteral("28/03/2025 09:05")}});
    EXPECT_EQ(teacher_pay_view(tab).calc_info->text(), expected);
    // Hourly pay leaves this table empty, unlike percentage pay, which fills it with a line per
    // pupil and group.
    EXPECT_TRUE(rows(*teacher_pay_view(tab).t_detail).empty());
}

TEST_F(TeacherTabTest, AdvancesAreListedWhateverTheMonthAndAFailedReadEmptiesThePanel) {
    monthly(prof, "3000");
    ScriptedPrompts prompts;
    auto ctx = context(teacher_pay::kPayPermissions);
    TeacherPayTab tab(ctx);
    const auto view = pay_tab_view(tab);
    tab.refresh();  // the first show
    view.table->select_id(prof);
    // One charged to this month at once, one left open without reason.
    prompts.answer_form([](ui::components::QuickForm& f) {
        // Only the amount and the reason are filled in. The charging box keeps its proposed state,
        // and the result below shows that this charges the advance to the month on screen.
        static_cast<ui::components::AmountField*>(f.widget("amount"))
            ->set_amount(Money::of(Decimal::from_string("500")));
        static_cast<QLineEdit*>(f.widget("reason"))->setText(QStringLiteral("Loyer"));
        return true;
    });
    tab.button("payroll.advance")->click();
    prompts.answer_form([](ui::components::QuickForm& f) {
        static_cast<ui::components::AmountField*>(f.widget("amount"))
            ->set_amount(Money::of(Decimal::from_string("200")));
        // Unticking the box records the advance without a month, which leaves it open for a later
        // imputation.
        static_cast<QCheckBox*>(f.widget("impute"))->setChecked(false);
        return true;
    });
    tab.button("payroll.advance")->click();
    auto adv = rows(*teacher_pay_view(tab).t_adv);
    ASSERT_EQ(adv.size(), 2u);
    QStringList imputed;
    for (const auto& r : adv) imputed << r[3];
    // Sorting makes the check independent of the order in which the two advances are listed; the
    // digits of the month come before the letters of the other text.
    imputed.sort();
    EXPECT_EQ(imputed, (QStringList{QStringLiteral("2025-03"), i18n::tr("payroll.not_imputed")}));
    // Only the advance charged to March counts in the teacher's row: 500, not the 700 paid out in
    // all.
    EXPECT_EQ(row_of(tab, prof)[3], money("500"));

    // The open one is offered for imputation, the charged one is not.
    prompts.answer_form([](ui::components::QuickForm& f) {
        auto* combo = static_cast<QComboBox*>(f.widget("adv"));
        EXPECT_EQ(combo->count(), 1);
        EXPECT_EQ(combo->itemText(0), QStringLiteral("28/03/2025 \u2014 ") + money("200"));
        // Returning false cancels the form, so the advance of 200 stays open.
        return false;
    });
    tab.button("payroll.impute")->click();

    view.month->setCurrentIndex(view.month->findData(QStringLiteral("2025-02")));
    // One advance is charged to March and the other to no month, yet February lists both: this
    // table follows the teacher, not the month.
    EXPECT_EQ(rows(*teacher_pay_view(tab).t_adv).size(), 2u);

    write([](db::Session& s) { s.exec("ALTER TABLE AVANCES_ENSEIGNANTS RENAME TO GONE"); });
    // Forgets the prompts of the earlier dialogs, so that the count at the end covers the failed
    // read alone.
    prompts.reset();
    // Called directly rather than through a signal, so the exception reaches the test. The message
    // has been shown by the time it is thrown, hence the single critical prompt expected below.
    EXPECT_THROW(tab.load_detail(), ui::components::QueryFailed);  // stopped silently by the slot boundary
    write([](db::Session& s) { s.exec("ALTER TABLE GONE RENAME TO AVANCES_ENSEIGNANTS"); });
    EXPECT_TRUE(rows(*teacher_pay_view(tab).t_adv).empty());
    EXPECT_TRUE(teacher_pay_view(tab).calc_info->text().isEmpty());
    EXPECT_EQ(prompts.count(PromptKind::Critical), 1);
}

// Each pay dialog says whose pay of which month it changes, in both languages; in French "de"
// elides before the vowel of the name ("la paie d’Amrani").
TEST_F(TeacherTabTest, EachPayDialogNamesThePersonAndTheMonth) {
    const Id amrani = teacher("Amrani");
    monthly(amrani, "3000");
    for (const char* lang : {"fr", "ar"}) {
        SCOPED_TRACE(lang);
        const AppLanguage speaking(QString::fromLatin1(lang));
        ScriptedPrompts prompts;
        auto ctx = context(teacher_pay::kPayPermissions);
        TeacherPayTab tab(ctx);
        const auto view = pay_tab_view(tab);
        tab.refresh();
        view.table->select_id(amrani);
        // Name and month are taken from what the tab displays, the selected row's first cell and
        // the month selector, so the dialogs are held to the same wording as the screen.
        const i18n::Params named{
            {"name", view.table->selected_text(0)},
            {"month", reports::finance_reports::month_text(view.month->currentData().toString())}};
        QStringList advance_labels;
        // Collects label and check box texts while the form is open, since they can't be read from
        // the prompt record used for the titles. The month is expected in one of them.
        prompts.answer_form([&](ui::components::QuickForm& f) {
            for (const auto* label : f.findChildren<QLabel*>()) advance_labels << label->text();
            for (const auto* box : f.findChildren<QCheckBox*>()) advance_labels << box->text();
            static_cast<ui::components::AmountField*>(f.widget("amount"))
                ->set_amount(Money::of(Decimal::from_string("200")));
            // Keeps the advance open, so that the imputation dialog opened next has something to
            // offer.
            static_cast<QCheckBox*>(f.widget("impute"))->setChecked(false);
            return true;
        });
        tab.button("payroll.advance")->click();
        // This form and the two prompts after it are declined, so nothing is paid or closed and
        // the second language finds the month in the same state.
        prompts.answer_form([](ui::components::QuickForm&) { return false; });
        tab.button("payroll.impute")->click();
        prompts.answer_form([](ui::components::QuickForm&) { return false; });
        tab.button("payroll.pay")->click();
        prompts.answer_confirm(false);
        tab.button("payroll.close")->click();

        QStringList titles;
        for (const auto& call : prompts.calls(PromptKind::QuickForm)) titles << call.title;
        EXPECT_EQ(titles,
                  (QStringList{i18n::tr("payroll.advance_for", named), i18n::tr("payroll.impute_for", named),
                               i18n::tr("payroll.pay_for", named)}));
        EXPECT_TRUE(advance_labels.contains(i18n::tr("payroll.impute_this_month", named)));
        EXPECT_EQ(prompts.texts(PromptKind::Confirm), QStringList{i18n::tr("payroll.confirm_close", named)});
        // The first title, the advance's, is skipped: its form is checked above through the text
        // that carries the month. The other two titles and the closing question must contain both
        // name and month.
        for (const QString& text : titles.mid(1) + prompts.texts(PromptKind::Confirm))
            EXPECT_TRUE(text.contains(named[0].second.text()) && text.contains(named[1].second.text()))
                << text.toStdString();
        if (QLatin1String(lang) == QLatin1String("fr")) {
            EXPECT_TRUE(prompts.texts(PromptKind::Confirm)[0].startsWith(
                QString::fromUtf8("Clôturer la paie d’Amrani")));
            EXPECT_TRUE(titles[2].startsWith(QString::fromUtf8("Régler la paie d’Amrani")));
        }
    }
}

TEST_F(TeacherTabTest, EveryOperationWithoutASelectedTeacherOnlyAsksForOne) {
    monthly(prof, "3000");
    ScriptedPrompts prompts;
    // Clicking a disabled button does nothing in Qt, so the full set of permissions is needed for
    // each click to reach its operation.
    auto ctx = context(every_permission());
    TeacherPayTab tab(ctx);
    tab.refresh();  // the first show
    const char* keys[] = {"payroll.adjustments", "payroll.advance", "payroll.compute", "payroll.impute",
                          "payroll.pay",         "payroll.payslip", "payroll.close",   "payroll.reopen"};
    for (const char* key : keys) tab.button(key)->click();
    // These three are called directly: the validation button is hidden without an hourly teacher,
    // and the other two have no button.
    tab.validate_hours();
    tab.convention();
    tab.monthly_salary();
    // Eight clicks and three direct calls give eleven requests to select someone. The equal total
    // count on the next line proves that no form or question was opened as well.
    EXPECT_EQ(prompts.count(PromptKind::Info), 11);
    EXPECT_EQ(prompts.calls().size(), 11u);
    for (const auto& text : prompts.texts(PromptKind::Info))
        EXPECT_EQ(text, i18n::tr("payroll.select_person"));
    EXPECT_EQ(audits("CALCUL_REMUNERATION"), 0);
}

TEST_F(TeacherTabTest, TheAdjustmentsWithdrawTheComputationOnlyWhenATotalChanges) {
    monthly(prof, "3000");
    ScriptedPrompts prompts;
    auto ctx = context(teacher_pay::kPayPermissions);
    TeacherPayTab tab(ctx);
    tab.refresh();  // the first show
    pay_tab_view(tab).table->select_id(prof);
    tab.button("payroll.compute")->click();
    ASSERT_EQ(period_status(prof), QStringLiteral("CALCULEE"));
    // Confirmed as proposed: the stored totals stand and the computation stays current.
    prompts.answer_form_defaults();
    tab.button("payroll.adjustments")->click();
    EXPECT_EQ(period_status(prof), QStringLiteral("CALCULEE"));
    // Confirming unchanged totals leaves no trace in the journal either, so an entry there means
    // that something really changed.
    EXPECT_EQ(audits("AJUSTEMENTS"), 0);

    prompts.answer_form(with_amount("primes", "100"));
    tab.button("payroll.adjustments")->click();
    // A bonus going from 0 to 100 makes the computed pay out of date: the month falls back to open
    // and its row reads as not computed, until someone computes again.
    EXPECT_EQ(period_status(prof), QStringLiteral("OUVERTE"));
    EXPECT_EQ(row_of(tab, prof)[6], i18n::tr("payroll.st_NON_CALCULEE"));
    EXPECT_EQ(audits("AJUSTEMENTS"), 1);
}

TEST_F(TeacherTabTest, AnAdvanceOfZeroOrChargedToAClosedMonthIsNotRecorded) {
    monthly(prof, "3000");
    ScriptedPrompts prompts;
    auto ctx = context(teacher_pay::kPayPermissions);
    TeacherPayTab tab(ctx);
    tab.refresh();  // the first show
    pay_tab_view(tab).table->select_id(prof);
    prompts.answer_form_defaults();  // amount 0
    tab.button("payroll.advance")->click();
    EXPECT_EQ(prompts.texts(PromptKind::Warn), QStringList{i18n::tr("errors.amount_must_be_positive")});

    // The month is computed and then closed, with the confirmation queued beforehand, to reach the
    // state in which an advance can no longer be charged to it.
    tab.button("payroll.compute")->click();
    prompts.answer_confirm(true);
    tab.button("payroll.close")->click();
    // The amount is valid this time and the charging box stays as proposed, so the closed month is
    // the only ground for refusal.
    prompts.answer_form(with_amount("amount", "100"));
    tab.button("payroll.advance")->click();
    EXPECT_EQ(prompts.count(PromptKind::Warn), 2);
    // A refused advance is not kept as an open one either: after both attempts the table is still
    // empty.
    EXPECT_EQ(
        read([](db::Session& s) { return s.scalar<long long>("SELECT COUNT(*) FROM AVANCES_ENSEIGNANTS"); }),
        0);
}

TEST_F(TeacherTabTest, ThePageReloadsTheTeachersTabOnlyWhileItIsOnScreen) {
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    ui::expenses::ExpensesPage page(ctx);
    const auto view = expenses_page_view(page);
    ASSERT_EQ(view.tabs->currentWidget(), view.expenses);  // the expense journal comes first
    // Written after the page was built, so the row can only appear through a later read.
    monthly(prof, "3000");
    page.refresh();
    EXPECT_FALSE(view.teachers->built());        // not on screen: not even built
    view.tabs->setCurrentWidget(view.teachers);  // brought to the front: built and read
    EXPECT_EQ(rows(*pay_tab_view(*page.teacher_pay()).table).size(), 1u);
    monthly(teacher("Alami"), "2000");
    // The tab is now in front, so refreshing the page reads it again and the second teacher
    // appears without leaving the tab.
    page.refresh();
    EXPECT_EQ(rows(*pay_tab_view(*page.teacher_pay()).table).size(), 2u);
    EXPECT_EQ(prompts.calls().size(), 0u);
}

TEST_F(TeacherTabTest, APercentageMonthListsItsLinesWithTheRateInEveryLanguage) {
    percent(prof, "12.5");
    const Id sara = pupil("Alaoui", "Sara");
    enrol(sara, {math_a});  // the month's tuition due comes with the enrolment
    const Id p = period(prof, "2025-03");
    // Computed once, before the loop: both languages display the same stored computation, so only
    // the wording may differ.
    compute(p);
    const QString group =
        read([&](db::Session& s) { return db::get<models::GroupeScolaire>(s, math_a).nom_affiche; });
    ScriptedPrompts prompts;
    auto ctx = context(teacher_pay::kPayPermissions);
    for (const char* lang : {"fr", "ar"}) {
        i18n::set_language(QString::fromLatin1(lang));
        TeacherPayTab tab(ctx);
        tab.refresh();  // the first show
        pay_tab_view(tab).table->select_id(prof);
        const auto lines = rows(*teacher_pay_view(tab).t_detail);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0][0], QStringLiteral("Alaoui Sara"));
        EXPECT_EQ(lines[0][1], group);
        // The rate is written with two decimals and a point in French and Arabic alike: 12.5
        // becomes 12.50.
        EXPECT_EQ(lines[0][3], QStringLiteral("12.50 %"));
        EXPECT_EQ(lines[0][5], QString());
        // The base is read from the stored computation because it depends on the tuition that the
        // enrolment created. Dereferencing is sound here since the month was computed above.
        const auto calc = read([&](db::Session& s) { return *services::teacher_pay::current_calc(s, p); });
        EXPECT_TRUE(teacher_pay_view(tab).calc_info->text().startsWith(i18n::tr(
            "payroll.calc_pct",
            {{"base", ui::components::fmt_money(calc.assiette)}, {"rate", QStringLiteral("12.50")}})));
    }
    // The language is set for the whole process, so French is put back for the tests that run
    // after this one.
    i18n::set_language(QStringLiteral("fr"));
    EXPECT_EQ(prompts.calls().size(), 0u);
}

}  // namespace
}  // namespace darsova::testing
