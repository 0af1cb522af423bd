// The expenses tab: the journal of a period with its totals, the pay lines only where the actor
// may see them (salaried-staff pay needs its own right), the filters, the actions that work on
// expense lines only, the cancellation, the receipt opened only from the attachments folder, and
// the statement and export of what is shown.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "darsova/database/attachment_files.h"
#include "darsova/foundation/clock.h"
#include "darsova/i18n/translation.h"
#include "darsova/ui/components/background_task.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/expenses/expense_form.h"
#include "darsova/ui/modules/expenses/expenses_tab.h"
#include "expense_form_view.h"
#include "expenses_support.h"
#include "expenses_view.h"
#include "support/actors.h"
#include "support/statement_count.h"

namespace darsova::testing::expenses_ui {
namespace {

using ui::components::PromptKind;
using ui::components::ScriptedPrompts;
using ui::expenses::ExpensesTab;
using ui::expenses::journal_row_id;

// Every test pins the clock here, mid-month, so the default period runs from 1 to 15 March 2026.
// The expected rows and totals depend on it: a fixture line dated outside those fifteen days would
// drop out of the lists.
const QDateTime NOW(QDate(2026, 3, 15), QTime(10, 0));

// Seeds five journal lines, four of them in March: 3000 + 200 + 500 + 300 = 4000, the total the
// tests start from. Each of the four sits in a category of its own, and some expectations rely on
// that.
class ExpensesTabTest : public ExpenseScreenTest {
  protected:
    // Runs before a test body installs its FixedClock, so each line is given an explicit date
    // instead of depending on the current day.
    void SetUp() override {
        ExpenseScreenTest::SetUp();
        rent = add_expense(QStringLiteral("LOYER"), "3000", QDate(2026, 3, 2),
                           QStringLiteral("Loyer de mars"), QStringLiteral("Propriétaire"));
        power = add_expense(QStringLiteral("EAU_ELEC"), "200", QDate(2026, 3, 10),
                            QStringLiteral("Facture électricité"), QStringLiteral("ONEE"));
        // Dated 20 February, so it must never show up in the March lists. The category filter test
        // also uses it, as a category that exists but has nothing in the period.
        add_expense(QStringLiteral("FOURNITURES"), "100", QDate(2026, 2, 20));  // before the month
        driver_advance("500", QDate(2026, 3, 5));
        staff_advance(QStringLiteral("SAL_SECURITE"), "300", QDate(2026, 3, 8));
    }
    // Reduces the journal to the source of each row, in display order. Row ids have the form
    // source/number, so the part before the first slash tells an expense from an advance.
    static QStringList sources(const ExpensesTab& tab) {
        QStringList out;
        const auto* table = expenses_view(tab).table;
        for (int r = 0; r < table->model()->rowCount(); ++r)
            out << table->model()->id(r).toString().section(QLatin1Char('/'), 0, 0);
        return out;
    }
    // The cell text is dereferenced without a check, so this suits only columns that hold a text
    // in every row.
    static QStringList column(const ui::components::DataTable& t, int c) {
        QStringList out;
        for (int r = 0; r < t.model()->rowCount(); ++r) out << *t.model()->text(r, c);
        return out;
    }
    // Builds the expected label through the same translation and money format as the screen, so
    // the tests compare amounts without fixing a language or a separator.
    static QString total_text(const char* amount) {
        return i18n::tr("expenses.total_line",
                        {{"total", ui::components::fmt_money(Decimal::from_string(amount))}});
    }
    // Only these two ids are kept, because the tests select, cancel or open these expenses by id.
    // The other lines are reached by position or by source.
    Id rent = 0, power = 0;
};

// Construction and first refresh are checked apart: the table has to stay empty until refresh() is
// called, and its rows arrive only once the background read has been handed back.
TEST_F(ExpensesTabTest, FirstShowListsTheMonthNewestFirstWithItsTotals) {
    clock::FixedClock at(NOW);
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    ExpensesTab tab(ctx);
    const auto view = expenses_view(tab);
    EXPECT_EQ(view.table->model()->rowCount(), 0);  // built without reading
    tab.refresh();
    ui::components::wait_for_background();
    EXPECT_EQ(view.d1->date(), QDate(2026, 3, 1));
    EXPECT_EQ(view.d2->date(), QDate(2026, 3, 15));
    EXPECT_EQ(view.cat->currentText(), i18n::tr("finance.all_categories"));
    // The extra entry is the "all categories" choice at index 0, and the rest must match the table
    // row for row.
    EXPECT_EQ(view.cat->count(), 1 + count(QStringLiteral("SELECT COUNT(*) FROM CATEGORIES_DEPENSES")));
    // By date this is 10 March (power), 8 March (staff advance), 5 March (driver advance) and 2
    // March (rent). The 20 February line is absent.
    EXPECT_EQ(sources(tab), QStringList({"DEPENSE", "AVANCE_PERSONNEL", "AVANCE_CHAUFFEUR", "DEPENSE"}));
    EXPECT_EQ(view.table->model()->id(0), journal_row_id(QStringLiteral("DEPENSE"), power));
    EXPECT_EQ(column(*view.table, 1).first(), category_row(QStringLiteral("EAU_ELEC")).libelle_fr);
    EXPECT_EQ(column(*view.table, 5).first(), i18n::tr("expenses.src_DEPENSE"));
    EXPECT_EQ(view.total->text(), total_text("4000"));
    EXPECT_EQ(view.total->objectName(), QStringLiteral("KpiValue"));
    // Largest first.
    QStringList codes;
    // The category summary has an order of its own, by amount and not by date: 3000, 500, 300,
    // 200. Power is therefore last here although it comes first in the journal.
    for (int r = 0; r < view.by_cat->model()->rowCount(); ++r)
        codes << view.by_cat->model()->id(r).toString();
    EXPECT_EQ(codes, QStringList({"LOYER", "SAL_CHAUFFEURS", "SAL_SECURITE", "EAU_ELEC"}));
    EXPECT_EQ(prompts.calls().size(), 0u);
}

// Compares the statement count of a load of 4 lines with one of 35. Equal counts show that no
// query is run per row, which a lookup added inside the row loop would break.
TEST_F(ExpensesTabTest, AReloadReadsAFixedNumberOfStatementsAndWritesNothing) {
    clock::FixedClock at(NOW);
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    ExpensesTab tab(ctx);
    const auto view = expenses_view(tab);
    // The tab reads off the window's thread.
    const auto reload = [&] {
        tab.refresh();
        ui::components::wait_for_background();
    };
    // The tab is built before counting starts, so both measurements cover the same work: one
    // refresh and the wait for its result. Counting on the calling thread alone would miss the
    // background read.
    const auto first = statements_counted_on_every_thread(reload);
    // The day is 1 + i % 14, so the dates cycle through 1 to 14 March (i = 13 gives the 14th, i =
    // 14 the 1st again) and all 30 lines stay inside the period.
    for (int i = 0; i < 30; ++i)
        add_expense(QStringLiteral("ENTRETIEN"), "12", QDate(2026, 3, 1 + i % 14),
                    QStringLiteral("Produits"));
    driver_advance("80", QDate(2026, 3, 9));
    const auto more = statements_counted_on_every_thread(reload);
    EXPECT_EQ(more.run, first.run);
    EXPECT_EQ(more.written, 0);
    EXPECT_EQ(view.table->model()->rowCount(), 4 + 30 + 1);
}

// Changes a filter while a read is still in flight. The change has to lead to another read after
// the first, otherwise the table would end up with the four lines and the 4000 of the older
// request.
TEST_F(ExpensesTabTest, TheJournalIsReadOffTheWindowsThreadAndAFilterChangedMeanwhileIsListedAfterIt) {
    clock::FixedClock at(NOW);
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    ExpensesTab tab(ctx);
    const auto view = expenses_view(tab);
    tab.refresh();
    // Handed back only through the event loop: the window's thread was free meanwhile.
    EXPECT_TRUE(ui::components::background_running());
    EXPECT_EQ(view.table->model()->rowCount(), 0);
    // No wait may come between refresh() and this line, or the read would already be finished and
    // the overlap would not be exercised. Without the advances, 3000 + 200 = 3200 remains.
    view.with_payroll->setChecked(false);  // before the first read is handed back
    ui::components::wait_for_background();
    EXPECT_EQ(prompts.calls().size(), 0u);  // not refused as a second task
    EXPECT_EQ(sources(tab), QStringList({"DEPENSE", "DEPENSE"}));
    EXPECT_EQ(view.total->text(), total_text("3200"));
}

// Each case removes one right or turns the switch off, then checks rows, total and category
// summary together, so that a hidden pay line cannot still be counted in a sum.
TEST_F(ExpensesTabTest, PayLinesFollowTheRightsAndTheSwitchAndTheTotalsFollowTheLines) {
    clock::FixedClock at(NOW);
    struct Case {
        std::set<QString> left_out;
        bool with_payroll;
        QStringList sources;
        const char* total;
    };
    // Losing the salaried-staff right removes only that advance (4000 - 300 = 3700). Losing either
    // the teacher or the driver right removes both advances (3200), even though the staff right is
    // still held.
    const Case cases[] = {
        {{}, true, {"DEPENSE", "AVANCE_PERSONNEL", "AVANCE_CHAUFFEUR", "DEPENSE"}, "4000"},
        // Salaried-staff pay needs its own right besides teacher and driver pay.
        {{"paie_personnel.voir"}, true, {"DEPENSE", "AVANCE_CHAUFFEUR", "DEPENSE"}, "3700"},
        {{"paie_chauffeurs.voir"}, true, {"DEPENSE", "DEPENSE"}, "3200"},
        {{"paie_enseignants.voir"}, true, {"DEPENSE", "DEPENSE"}, "3200"},
        {{}, false, {"DEPENSE", "DEPENSE"}, "3200"},
    };
    for (const Case& c : cases) {
        ScriptedPrompts prompts;
        auto ctx = context(every_permission_but(c.left_out));
        ExpensesTab tab(ctx);
        const auto view = expenses_view(tab);
        tab.refresh();
        ui::components::wait_for_background();
        // The switch starts on, so setting it to true changes nothing and emits no signal. Only
        // the last case triggers a second read here.
        view.with_payroll->setChecked(c.with_payroll);  // the switch reloads by itself
        ui::components::wait_for_background();
        EXPECT_EQ(sources(tab), c.sources) << c.with_payroll;
        EXPECT_EQ(view.total->text(), total_text(c.total));
        // One summary row per journal line holds only because no two of the fixture's March lines
        // share a category. A second rent in the fixture would break this equality.
        EXPECT_EQ(view.by_cat->model()->rowCount(), c.sources.size());
    }
}

// All cases run on one tab, so each starts from the result of the one before, and both filters are
// set every time to keep a former value from leaking into the next case.
TEST_F(ExpensesTabTest, TextAndCategoryFiltersApplyOnSearch) {
    clock::FixedClock at(NOW);
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    ExpensesTab tab(ctx);
    const auto view = expenses_view(tab);
    tab.refresh();
    ui::components::wait_for_background();
    auto* search = tab.findChild<QPushButton*>(QStringLiteral("expenses_search_button"));
    ASSERT_NE(search, nullptr);
    struct Case {
        QString text;
        QString category;  // empty: all
        QStringList sources;
    };
    const Case cases[] = {
        {QStringLiteral("ÉLECTRICITÉ"), {}, {"DEPENSE"}},   // letter case aside, accents kept
        {QStringLiteral("propriétaire"), {}, {"DEPENSE"}},  // the beneficiary
        {QStringLiteral("3000"), {}, {}},                   // amounts are not searched
        {QStringLiteral("Loyer"), {}, {"DEPENSE"}},         // label, not the category's name alone
        {QStringLiteral("   "), {}, {"DEPENSE", "AVANCE_PERSONNEL", "AVANCE_CHAUFFEUR", "DEPENSE"}},
        {{}, QStringLiteral("SAL_CHAUFFEURS"), {"AVANCE_CHAUFFEUR"}},
        {{}, QStringLiteral("FOURNITURES"), {}},
    };
    for (const Case& c : cases) {
        // Kept to prove that editing the filters leaves the table alone until the button is
        // clicked.
        const QStringList before = sources(tab);
        view.text->setText(c.text);
        // Index 0 is the "all categories" entry. Other entries are found by the category id they
        // carry as data, stored as qlonglong, so the lookup value must be wrapped in the same
        // type.
        const int index = c.category.isEmpty()
                              ? 0
                              : view.cat->findData(QVariant::fromValue<qlonglong>(category(c.category)));
        view.cat->setCurrentIndex(index);
        EXPECT_EQ(sources(tab), before) << "typing alone reloads nothing";
        search->click();
        ui::components::wait_for_background();
        EXPECT_EQ(sources(tab), c.sources) << c.text.toStdString() << c.category.toStdString();
    }
    // An inactive category stays offered and lists what is filed under it.
    exec(QStringLiteral("UPDATE CATEGORIES_DEPENSES SET actif = 0 WHERE code = 'LOYER'"));
    view.text->clear();
    // Reloads after the deactivation, so the combo is looked up in its new state. The rent is the
    // only LOYER line of the period, hence a single row.
    tab.refresh();
    ui::components::wait_for_background();
    view.cat->setCurrentIndex(
        view.cat->findData(QVariant::fromValue<qlonglong>(category(QStringLiteral("LOYER")))));
    search->click();
    ui::components::wait_for_background();
    EXPECT_EQ(sources(tab), QStringList({"DEPENSE"}));
}

// Three clicks with nothing selected and three on a pay line must give the same message six times.
// The count over all prompts also rules out a form, a reason prompt or a file being opened.
TEST_F(ExpensesTabTest, ExpenseActionsOnAPayLineOrNoRowSayToPickAnExpense) {
    clock::FixedClock at(NOW);
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    ExpensesTab tab(ctx);
    const auto view = expenses_view(tab);
    tab.refresh();
    ui::components::wait_for_background();
    QPushButton* const buttons[] = {view.btn_edit, view.btn_cancel, view.btn_receipt};
    for (auto* b : buttons) b->click();
    view.table->select_id(view.table->model()->id(2));  // the driver's advance
    ASSERT_EQ(sources(tab)[2], QStringLiteral("AVANCE_CHAUFFEUR"));
    for (auto* b : buttons) b->click();
    EXPECT_EQ(prompts.texts(PromptKind::Info), QStringList(6, i18n::tr("expenses.select_expense")));
    EXPECT_EQ(prompts.count(PromptKind::Text), 0);
    EXPECT_EQ(prompts.calls().size(), 6u);
}

// Three attempts on the same row: declined, refused for a blank reason, then accepted. The row is
// selected once only, so the first two must leave both the selection and the expense as they were.
TEST_F(ExpensesTabTest, CancellingAsksTheReasonThenConfirmationAndDropsTheLine) {
    clock::FixedClock at(NOW);
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    ExpensesTab tab(ctx);
    const auto view = expenses_view(tab);
    tab.refresh();
    ui::components::wait_for_background();
    const QVariant row = journal_row_id(QStringLiteral("DEPENSE"), rent);
    view.table->select_id(row);

    // Answers are queued before the click, because the prompts are asked while the click is being
    // handled.
    prompts.answer_text(QStringLiteral("doublon")).answer_confirm(false);  // answered no
    view.btn_cancel->click();
    prompts.answer_text(QStringLiteral("   ")).answer_confirm(true);  // a blank reason is refused
    view.btn_cancel->click();
    EXPECT_EQ(prompts.texts(PromptKind::Warn), QStringList{i18n::tr("errors.reason_required")});
    EXPECT_EQ(expense(rent).statut, QStringLiteral("VALIDE"));
    EXPECT_EQ(view.total->text(), total_text("4000"));

    // The spaces around the reason are there on purpose: the stored text must be the trimmed
    // "doublon". Dropping the rent leaves 4000 - 3000 = 1000 over three lines.
    prompts.answer_text(QStringLiteral(" doublon ")).answer_confirm(true);
    view.btn_cancel->click();
    ui::components::wait_for_background();
    const auto d = expense(rent);
    EXPECT_EQ(d.statut, QStringLiteral("ANNULE"));
    EXPECT_EQ(d.motif_annulation, std::optional<QString>(QStringLiteral("doublon")));
    EXPECT_EQ(view.total->text(), total_text("1000"));
    EXPECT_EQ(sources(tab).size(), 3);
}

// Covers an expense without a receipt, one whose file was stored on saving, and one whose path
// points elsewhere. Only the second may lead to an OpenUrl.
TEST_F(ExpensesTabTest, AReceiptOpensOnlyFromTheAttachmentsFolder) {
    clock::FixedClock at(NOW);
    const Id with_receipt = add_expense(QStringLiteral("REPARATIONS"), "80", QDate(2026, 3, 12), {}, {},
                                        file_with(QStringLiteral("facture.pdf"), PDF_BYTES));
    const QString stored = db::resolve_attachment(*expense(with_receipt).justificatif);
    ASSERT_TRUE(QFileInfo(stored).absoluteFilePath().startsWith(db::attachments_root()));
    const Id planted = add_expense(QStringLiteral("AUTRES"), "10", QDate(2026, 3, 11));
    const QString outside = file_with(QStringLiteral("outil.pdf"), PDF_BYTES);
    // The path is written straight into the table, since saving through add_expense stores the
    // file under the attachments folder. The content is the same PDF as in the accepted case, so
    // only the location differs.
    exec(QStringLiteral("UPDATE DEPENSES SET justificatif = '%1' WHERE id = %2").arg(outside).arg(planted));

    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    ExpensesTab tab(ctx);
    const auto view = expenses_view(tab);
    tab.refresh();
    ui::components::wait_for_background();
    struct Case {
        Id expense;
        PromptKind said;
        QString text;
    };
    const Case cases[] = {
        {rent, PromptKind::Info, i18n::tr("expenses.no_receipt")},
        {with_receipt, PromptKind::OpenUrl,
         QUrl::fromLocalFile(QFileInfo(stored).canonicalFilePath()).toString()},
        {planted, PromptKind::Warn, i18n::tr("errors.file_outside_attachments", {{"path", outside}})},
    };
    for (const Case& c : cases) {
        // Clears the earlier calls so that each case can demand exactly one prompt and read it at
        // index 0.
        prompts.reset();
        view.table->select_id(journal_row_id(QStringLiteral("DEPENSE"), c.expense));
        view.btn_receipt->click();
        ASSERT_EQ(prompts.calls().size(), 1u) << c.expense;
        EXPECT_EQ(prompts.calls()[0].kind, c.said);
        EXPECT_EQ(prompts.calls()[0].text, c.text);
    }
}

// A first successful load puts four lines and 4000 on screen, so there is something to lose when
// the second read fails.
TEST_F(ExpensesTabTest, AFailedJournalReadIsShownOnceAndKeepsWhatWasShown) {
    clock::FixedClock at(NOW);
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    ExpensesTab tab(ctx);
    const auto view = expenses_view(tab);
    tab.refresh();
    ui::components::wait_for_background();
    exec(QStringLiteral("ALTER TABLE DEPENSES RENAME TO GONE"));
    tab.refresh();
    ui::components::wait_for_background();
    // The name is restored only after the wait. Restoring it earlier could let the background read
    // find its table again and succeed.
    exec(QStringLiteral("ALTER TABLE GONE RENAME TO DEPENSES"));
    EXPECT_EQ(prompts.count(PromptKind::Critical), 1);
    EXPECT_EQ(sources(tab).size(), 4);
    EXPECT_EQ(view.total->text(), total_text("4000"));
}

// With the right to view expenses alone, receipts and categories stay reachable while creating,
// editing, cancelling, printing and exporting do not. Both advances are hidden as well.
TEST_F(ExpensesTabTest, ButtonsFollowTheirPermissionsAndADoubleClickWithoutTheRightDoesNothing) {
    clock::FixedClock at(NOW);
    ScriptedPrompts prompts;
    auto ctx = context({QStringLiteral("depenses.voir")});
    ExpensesTab tab(ctx);
    const auto view = expenses_view(tab);
    tab.refresh();
    ui::components::wait_for_background();
    EXPECT_FALSE(view.btn_new->isEnabled());
    EXPECT_FALSE(view.btn_edit->isEnabled());
    EXPECT_FALSE(view.btn_cancel->isEnabled());
    EXPECT_FALSE(view.btn_print->isEnabled());
    EXPECT_FALSE(view.btn_export->isEnabled());
    EXPECT_TRUE(view.btn_receipt->isEnabled());
    EXPECT_TRUE(view.btn_categories->isEnabled());
    EXPECT_EQ(view.btn_new->objectName(), QStringLiteral("Primary"));
    EXPECT_EQ(view.btn_cancel->objectName(), QStringLiteral("Danger"));
    EXPECT_EQ(sources(tab), QStringList({"DEPENSE", "DEPENSE"}));
    // An expense is selected first, because edit() without one would show the "select an expense"
    // message. The silence checked below therefore comes from the missing right.
    view.table->select_id(journal_row_id(QStringLiteral("DEPENSE"), rent));
    tab.edit();  // what the double click runs: no form opens, nothing is said
    EXPECT_EQ(prompts.calls().size(), 0u);
}

TEST_F(ExpensesTabTest, ANewExpenseSavedFromTheFormIsListedAtOnce) {
    clock::FixedClock at(NOW);
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    ExpensesTab tab(ctx);
    const auto view = expenses_view(tab);
    tab.refresh();
    ui::components::wait_for_background();
    // Set up before the click that opens the form. A failed ASSERT in here leaves only the lambda,
    // not the test, so the checks after the click still run.
    when_modal([&](QWidget* w) {
        auto* form = qobject_cast<ui::expenses::ExpenseForm*>(w);
        ASSERT_NE(form, nullptr);
        const auto fields = expense_form_view(*form);
        fields.amount->set_amount(Money::of(Decimal::from_string("45")));
        fields.description->setPlainText(QStringLiteral("Ramettes"));
        fields.save_button->click();
    });
    view.btn_new->click();
    ui::components::wait_for_background();
    EXPECT_EQ(prompts.count(PromptKind::Warn), 0);
    // The form's date is left untouched, and the new line comes first, ahead of the one of 10
    // March. The total grows from 4000 to 4045.
    EXPECT_EQ(column(*view.table, 2).first(), QStringLiteral("Ramettes"));
    EXPECT_EQ(view.total->text(), total_text("4045"));
}

TEST_F(ExpensesTabTest, TheStatementCoversThePeriodWhateverTheFiltersAndIsOpened) {
    clock::FixedClock at(NOW);
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    ExpensesTab tab(ctx);
    const auto view = expenses_view(tab);
    tab.refresh();
    ui::components::wait_for_background();
    // Two filters are in force when printing starts: the advances are switched off, and a text
    // that matches nothing has been typed but not searched. Neither may stop the statement from
    // being made.
    view.with_payroll->setChecked(false);
    ui::components::wait_for_background();
    view.text->setText(QStringLiteral("rien"));
    const QString path = QDir(data_->path()).filePath(QStringLiteral("etat.pdf"));
    // Answers the save dialog with a path in the test's own data folder. The dialog's proposed
    // name is checked separately, since the chosen one differs from it.
    prompts.answer_file(path);
    view.btn_print->click();
    ui::components::wait_for_background();
    EXPECT_EQ(prompts.count(PromptKind::Warn) + prompts.count(PromptKind::Critical), 0);
    ASSERT_EQ(prompts.calls(PromptKind::SaveFile).size(), 1u);
    EXPECT_TRUE(prompts.calls(PromptKind::SaveFile)[0].text.endsWith(QStringLiteral("etat_depenses.pdf")));
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(prompts.count(PromptKind::OpenUrl), 1);
    // The audit entry must name the document and then both ends of the period, in that order, and
    // printing once must leave exactly one such entry.
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_AUDIT WHERE action = 'IMPRESSION' AND details "
                             "LIKE '%etat_depenses%2026-03-01%2026-03-15%'")),
        1);
}

}  // namespace
}  // namespace darsova::testing::expenses_ui
