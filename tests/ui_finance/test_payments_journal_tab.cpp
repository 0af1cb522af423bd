// The payments journal: its default period and rows, the total of the valid payments, a
// cancellation giving the dues back their amounts, a refused cancellation, the reprint, the export
// through the frame, the buttons by permission, and one fixed number of statements per reload. The
// journal is read off the window's thread: what is asked for and written meanwhile, the tab gone
// before its read is handed back, and a failed read.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "darsova/config.h"
#include "darsova/database/stored_codes.h"
#include "darsova/i18n/bidi.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/finance/payments.h"
#include "darsova/ui/components/background_task.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/finance/payments_journal_tab.h"
#include "finance_support.h"
#include "payments_view.h"
#include "support/statement_count.h"

namespace darsova::testing {
namespace {

using i18n::tr;
using ui::components::PromptKind;
using ui::finance::PaymentsTab;
namespace fin = services::finance;

class PaymentsJournalTest : public FinanceScreenTest {
  protected:
    ui::components::AppContext cashier() {
        auto permissions = billing::kMoneyPermissions;
        permissions.insert({"finances.voir", "documents.voir", "documents.exporter"});
        return ctx(permissions);
    }
    // Sara's payment of 100.00 and a parent's of 70.00 for Omar, both on 10 January.
    void SetUp() override {
        FinanceScreenTest::SetUp();
        sara = pupil("Alaoui", "Sara");
        omar = pupil("Bennani", "Omar");
        father = guardian("Bennani", "Karim");
        link(omar, father);
        sara_due = due(sara, "2025-01", "100.00");
        omar_due = due(omar, "2025-01", "70.00");
        auto o = by_student(sara);
        o.allocations = plan_of({{sara_due, "100.00"}});
        o.reference = QStringLiteral("CHQ-1");
        first = pay("100.00", o).id;
        auto p = by_parent(father);
        p.allocations = plan_of({{omar_due, "70.00"}});
        second = pay("70.00", p).id;
    }
    Id sara = 0, omar = 0, father = 0, sara_due = 0, omar_due = 0, first = 0, second = 0;
};

TEST_F(PaymentsJournalTest, ThePeriodOfTheMonthListsEveryPaymentAndTotalsTheValidOnes) {
    auto c = cashier();
    PaymentsTab tab(c);
    tab.refresh();
    ui::components::wait_for_background();
    EXPECT_EQ(journal_view(tab).d1->date(), QDate(2025, 1, 1));
    EXPECT_EQ(journal_view(tab).d2->date(), QDate(2025, 1, 10));
    EXPECT_EQ(journal_view(tab).status->currentText(), tr("common.all"));
    EXPECT_EQ(column(*journal_view(tab).table, 2), (QStringList{"Bennani Karim", "Alaoui Sara"}))
        << "newest first";
    EXPECT_EQ(column(*journal_view(tab).table, 5), (QStringList{"", "CHQ-1"}));
    EXPECT_EQ(column(*journal_view(tab).table, 7), (QStringList{tr("status.VALIDE"), tr("status.VALIDE")}));
    EXPECT_EQ(journal_view(tab).total->text(),
              tr("finance.valid_total", {{"total", ui::components::fmt_money(Decimal(170))}}));

    // Both payer parts: the student, " / ", the parent.
    write([&](db::Session& s) {
        auto p = db::get<models::Paiement>(s, second);
        p.eleve_id = omar;
        db::update(s, p);
    });
    tab.refresh();
    ui::components::wait_for_background();
    EXPECT_EQ(column(*journal_view(tab).table, 2).first(), "Bennani Omar / Bennani Karim");
}

// Acceptance: a cancellation from the journal lowers the dues' paid amounts.
TEST_F(PaymentsJournalTest, ACancellationGivesTheDuesBackAndLeavesTheTotal) {
    auto c = cashier();
    PaymentsTab tab(c);
    tab.refresh();
    ui::components::wait_for_background();
    journal_view(tab).table->select_id(first);
    prompts.answer_text(QStringLiteral("Chèque refusé")).answer_confirm(true);
    journal_view(tab).btn_cancel->click();
    ui::components::wait_for_background();  // the reload after the write

    EXPECT_EQ(due_row(sara_due).montant_paye, Decimal::from_string("0.00"));
    EXPECT_EQ(due_row(omar_due).montant_paye, Decimal::from_string("70.00"));
    EXPECT_EQ(prompts.texts(PromptKind::Info), QStringList{tr("finance.payment_cancelled")});
    EXPECT_EQ(journal_view(tab).table->selected_id().toLongLong(), first) << "the row stays selected";
    EXPECT_EQ(column(*journal_view(tab).table, 7).last(), tr("status.ANNULE"));
    EXPECT_EQ(column(*journal_view(tab).table, 8).last(), QString::fromUtf8("Chèque refusé"));
    EXPECT_EQ(journal_view(tab).total->text(),
              tr("finance.valid_total", {{"total", ui::components::fmt_money(Decimal(70))}}));

    // Again: asked, confirmed, refused by the service; nothing reloads.
    prompts.answer_text(QStringLiteral("Encore")).answer_confirm(true);
    journal_view(tab).btn_cancel->click();
    ASSERT_EQ(prompts.texts(PromptKind::Warn).size(), 1);
    EXPECT_EQ(prompts.texts(PromptKind::Warn)[0], tr("errors.already_cancelled"));
    EXPECT_EQ(due_row(sara_due).montant_paye, Decimal::from_string("0.00"));

    // A reason of spaces, were it to get past the dialog, is refused by the service.
    journal_view(tab).table->select_id(second);
    prompts.answer_text(QStringLiteral("   ")).answer_confirm(true);
    journal_view(tab).btn_cancel->click();
    EXPECT_EQ(prompts.texts(PromptKind::Warn).last(), tr("errors.reason_required"));
    EXPECT_EQ(due_row(omar_due).montant_paye, Decimal::from_string("70.00"));
}

// The reason is asked under the receipt named in full (number, payer, amount), with buttons that
// say which way they go; keeping the payment asks nothing more and changes nothing.
TEST_F(PaymentsJournalTest, TheReasonQuestionNamesTheReceiptAndItsButtonsSayWhatTheyDo) {
    auto c = cashier();
    PaymentsTab tab(c);
    tab.refresh();
    ui::components::wait_for_background();
    journal_view(tab).table->select_id(second);
    prompts.answer_text(std::nullopt);  // "keep the payment"
    journal_view(tab).btn_cancel->click();
    const auto asked = prompts.calls(PromptKind::Text);
    ASSERT_EQ(asked.size(), 1u);
    const QString receipt =
        read([&](db::Session& s) { return db::get<models::Paiement>(s, second).numero_recu; });
    EXPECT_EQ(asked[0].title, tr("finance.cancel_payment"));
    EXPECT_EQ(asked[0].extra,
              tr("finance.cancel_payment_subject", {{"receipt", receipt},
                                                    {"payer", "Bennani Karim"},
                                                    {"amount", ui::components::fmt_money(Decimal(70))},
                                                    {"date", ui::components::fmt_date(QDate(2025, 1, 10))}}));
    EXPECT_TRUE(asked[0].extra.contains("Bennani Karim") && asked[0].extra.contains(receipt));
    EXPECT_EQ(asked[0].items, (QStringList{tr("finance.cancel_payment"), tr("finance.keep_payment")}));
    EXPECT_NE(asked[0].items[1], tr("common.cancel")) << "\"cancel\" never means two things";
    EXPECT_EQ(prompts.count(PromptKind::Confirm), 0);
    EXPECT_EQ(due_row(omar_due).montant_paye, Decimal::from_string("70.00"));
}

// What each column shows of a payment, in both languages: in Arabic a reference that reads as a
// negative number stays left to right on screen, and is exported without its marks.
TEST_F(PaymentsJournalTest, EveryColumnShowsThePaymentInEitherLanguage) {
    write([&](db::Session& s) {
        auto p = db::get<models::Paiement>(s, second);
        p.reference = QStringLiteral("-5");
        db::update(s, p);
    });
    const auto stored = read([&](db::Session& s) {
        return s.scalar<QString>(
            "SELECT m.libelle_fr || '|' || m.libelle_ar || '|' || u.nom_complet || '|' || p.numero_recu"
            " FROM \"PAIEMENTS\" p JOIN \"MODES_PAIEMENT\" m ON m.id = p.mode_paiement_id"
            " JOIN \"UTILISATEURS\" u ON u.id = p.utilisateur_id WHERE p.id = ?",
            second);
    });
    const QStringList parts = stored->split(u'|');
    ASSERT_EQ(parts.size(), 4);
    for (const char* language : {"fr", "ar"}) {
        SCOPED_TRACE(language);
        i18n::set_language(QString::fromLatin1(language));
        auto c = cashier();
        PaymentsTab tab(c);
        tab.refresh();
        ui::components::wait_for_background();
        const QStringList shown = journal_view(tab).table->rows_for_export().second.front();
        EXPECT_EQ(shown, (QStringList{parts[3], ui::components::fmt_date(QDate(2025, 1, 10)), "Bennani Karim",
                                      i18n::strip_bidi(ui::components::fmt_money(Decimal(70))),
                                      QLatin1String(language) == "ar" ? parts[1] : parts[0], "-5", parts[2],
                                      tr("status.VALIDE"), ""}));
        const auto* model = journal_view(tab).table->model();
        EXPECT_EQ(model->index(0, 5).data().toString(),
                  QLatin1String(language) == "ar" ? QStringLiteral("\u202A-5\u202C") : QStringLiteral("-5"));
        i18n::set_language(QStringLiteral("fr"));
    }
}

// Reloads as they come while the journal is shown: a payment cancelled at another desk, a filter
// changed, another period and back. Each shows the rows read then, the selected payment kept while
// it is listed.
TEST_F(PaymentsJournalTest, EachReloadShowsTheRowsOfItsChoiceAndKeepsTheSelection) {
    auto c = cashier();
    PaymentsTab tab(c);
    tab.refresh();
    ui::components::wait_for_background();
    auto v = journal_view(tab);
    v.table->select_id(second);
    write([&](db::Session& s) { fin::cancel_payment(s, actor, first, QStringLiteral("Doublon")); });
    v.status->setCurrentIndex(v.status->findData(QString::fromLatin1(status::VALIDE)));
    tab.refresh();
    ui::components::wait_for_background();
    EXPECT_EQ(column(*v.table, 2), QStringList{"Bennani Karim"});
    EXPECT_EQ(v.table->selected_id().toLongLong(), second);
    EXPECT_EQ(v.total->text(),
              tr("finance.valid_total", {{"total", ui::components::fmt_money(Decimal(70))}}));

    v.status->setCurrentIndex(v.status->findData(QString::fromLatin1(status::ANNULE)));
    tab.refresh();
    ui::components::wait_for_background();
    EXPECT_EQ(column(*v.table, 2), QStringList{"Alaoui Sara"});
    EXPECT_EQ(column(*v.table, 8), QStringList{"Doublon"});
    EXPECT_FALSE(v.table->selected_id().isValid()) << "the selected payment is not listed";

    v.status->setCurrentIndex(0);
    v.d1->setDate(QDate(2024, 12, 1));
    v.d2->setDate(QDate(2024, 12, 31));
    tab.refresh();
    ui::components::wait_for_background();
    EXPECT_EQ(v.table->model()->rowCount(), 0);
    EXPECT_EQ(v.total->text(), tr("finance.valid_total", {{"total", ui::components::fmt_money(Decimal(0))}}));

    v.d1->setDate(QDate(2024, 9, 1));
    v.d2->setDate(QDate(2025, 6, 30));
    tab.refresh();
    ui::components::wait_for_background();
    EXPECT_EQ(column(*v.table, 2), (QStringList{"Bennani Karim", "Alaoui Sara"}));
    EXPECT_EQ(column(*v.table, 7), (QStringList{tr("status.VALIDE"), tr("status.ANNULE")}));
    v.table->view()->sortByColumn(3, Qt::AscendingOrder);  // by amount
    EXPECT_EQ(column(*v.table, 3),
              (QStringList{ui::components::fmt_money(Decimal(70)), ui::components::fmt_money(Decimal(100))}));
}

TEST_F(PaymentsJournalTest, ReprintWritesTheReceiptWhereChosenAndOpensIt) {
    auto c = cashier();
    PaymentsTab tab(c);
    tab.refresh();
    ui::components::wait_for_background();
    journal_view(tab).btn_reprint->click();  // no row: nothing
    EXPECT_TRUE(prompts.calls().empty());
    QTemporaryDir dir;
    const QString file = dir.filePath("copie.pdf");
    journal_view(tab).table->select_id(first);
    prompts.answer_file(file);
    journal_view(tab).btn_reprint->click();
    ASSERT_EQ(prompts.calls(PromptKind::SaveFile).size(), 1u);
    EXPECT_TRUE(prompts.calls(PromptKind::SaveFile)[0].text.endsWith("exports/recu_RC-2025-000001.pdf"));
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(prompts.count(PromptKind::OpenUrl), 1);
}

TEST_F(PaymentsJournalTest, ExportGoesThroughTheFrameAndIsJournalled) {
    auto c = cashier();
    PaymentsTab tab(c);
    tab.refresh();
    ui::components::wait_for_background();
    QTemporaryDir dir;
    const QString file = dir.filePath("paiements.xlsx");
    prompts.answer_file(file);
    journal_view(tab).btn_export->click();
    ui::components::wait_for_background();  // the document is built off the window's thread
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(prompts.calls(PromptKind::SaveFile)[0].text,
              QDir(config::data_dir()).filePath(QStringLiteral("exports/paiements.xlsx")));
    EXPECT_EQ(*read([](db::Session& s) {
        return s.scalar<long long>(
            "SELECT COUNT(*) FROM \"JOURNAL_AUDIT\" WHERE action = 'EXPORT' AND entite = 'PAIEMENTS'");
    }),
              1);
}

TEST_F(PaymentsJournalTest, ButtonsFollowThePermissions) {
    auto c = ctx({"finances.voir"});
    PaymentsTab tab(c);
    tab.refresh();
    ui::components::wait_for_background();
    EXPECT_TRUE(journal_view(tab).btn_reprint->isEnabled());
    EXPECT_FALSE(journal_view(tab).btn_cancel->isEnabled());
    EXPECT_FALSE(journal_view(tab).btn_export->isEnabled());
}

// A reload reads the period in a fixed number of statements, not a few per payment.
TEST_F(PaymentsJournalTest, AReloadReadsAFixedNumberOfStatements) {
    auto c = cashier();
    PaymentsTab tab(c);
    tab.refresh();
    ui::components::wait_for_background();
    // The tab reads off the window's thread.
    const auto statements = [&] {
        return statements_counted_on_every_thread([&] {
                   tab.refresh();
                   ui::components::wait_for_background();
               })
            .run;
    };
    const int two = statements();
    for (int i = 0; i < 10; ++i) {
        const Id e = pupil("Eleve", QString("N%1").arg(i));
        const Id d = due(e, "2025-01", "10.00");
        auto o = by_student(e);
        o.allocations = plan_of({{d, "10.00"}});
        pay("10.00", o);
    }
    EXPECT_EQ(statements(), two);
    EXPECT_EQ(journal_view(tab).table->rows_for_export().second.size(), 12u);
}

// Handed back only through the event loop, so the window paints meanwhile. Periods and filters
// switched before it is handed back are each asked for as a reload, not refused as a second task,
// and only the last one asked for is shown.
TEST_F(PaymentsJournalTest, OnlyTheLastChoiceAskedForWhileTheJournalReadsIsShown) {
    auto c = cashier();
    PaymentsTab tab(c);
    auto v = journal_view(tab);
    tab.refresh();
    EXPECT_TRUE(ui::components::background_running());
    EXPECT_EQ(v.table->model()->rowCount(), 0);
    v.d1->setDate(QDate(2024, 12, 1));
    v.d2->setDate(QDate(2024, 12, 31));
    tab.refresh();
    v.d1->setDate(QDate(2024, 9, 1));
    v.d2->setDate(QDate(2025, 6, 30));
    v.text->setText(QStringLiteral("CHQ-1"));
    tab.refresh();
    ui::components::wait_for_background();
    EXPECT_TRUE(prompts.calls().empty()) << "neither refused nor failed";
    EXPECT_EQ(column(*v.table, 2), QStringList{"Alaoui Sara"});
    EXPECT_EQ(v.total->text(),
              tr("finance.valid_total", {{"total", ui::components::fmt_money(Decimal(100))}}));
}

// A payment cancelled from the journal, or collected at another desk, while a reload of the journal
// reads: that read began before the write, and the reload after the write is the one shown.
TEST_F(PaymentsJournalTest, APaymentCancelledOrCollectedWhileTheJournalReadsIsShownByTheNextReload) {
    auto c = cashier();
    PaymentsTab tab(c);
    auto v = journal_view(tab);
    tab.refresh();
    ui::components::wait_for_background();
    v.table->select_id(first);
    tab.refresh();  // the page shown again: a read runs
    prompts.answer_text(QStringLiteral("Doublon")).answer_confirm(true);
    v.btn_cancel->click();  // committed on the window's thread, then the frame's reload
    ui::components::wait_for_background();
    EXPECT_EQ(prompts.texts(PromptKind::Info), QStringList{tr("finance.payment_cancelled")});
    EXPECT_EQ(column(*v.table, 7), (QStringList{tr("status.VALIDE"), tr("status.ANNULE")}));
    EXPECT_EQ(column(*v.table, 8).last(), QStringLiteral("Doublon"));
    EXPECT_EQ(v.total->text(),
              tr("finance.valid_total", {{"total", ui::components::fmt_money(Decimal(70))}}));

    tab.refresh();
    const Id late = due(omar, "2025-02", "30.00");
    auto o = by_student(omar);
    o.allocations = plan_of({{late, "30.00"}});
    o.reference = QStringLiteral("ESP-3");
    pay("30.00", o);  // at the cash desk meanwhile
    tab.refresh();    // what the frame asks once that desk's write has committed
    ui::components::wait_for_background();
    EXPECT_EQ(column(*v.table, 5), (QStringList{"ESP-3", "", "CHQ-1"}));
    EXPECT_EQ(v.total->text(),
              tr("finance.valid_total", {{"total", ui::components::fmt_money(Decimal(100))}}));
}

// The tab closed (its page gone, or its window at a sign-out) before its read is handed back: the
// rows have nowhere to go, nothing is said, and the next task is not refused.
TEST_F(PaymentsJournalTest, ATabGoneBeforeItsReadIsHandedBackTakesNothingAndTheNextReadRuns) {
    auto c = cashier();
    auto gone = std::make_unique<PaymentsTab>(c);
    gone->refresh();
    gone.reset();
    ui::components::wait_for_background();
    EXPECT_FALSE(ui::components::background_running());
    PaymentsTab tab(c);
    tab.refresh();
    ui::components::wait_for_background();
    EXPECT_TRUE(prompts.calls().empty());
    EXPECT_EQ(column(*journal_view(tab).table, 2), (QStringList{"Bennani Karim", "Alaoui Sara"}));
}

// A failed read is shown once, as the other reads off the window's thread show one, and leaves the
// rows and the total as they were: nothing half filled. The failure of a read that a later reload
// made out of date is not shown.
TEST_F(PaymentsJournalTest, AFailedReadIsShownOnceAndKeepsWhatWasShown) {
    auto c = cashier();
    PaymentsTab tab(c);
    auto v = journal_view(tab);
    tab.refresh();
    ui::components::wait_for_background();
    const QString shown_total = v.total->text();
    const auto rename = [&](const char* from, const char* to) {
        write([&](db::Session& s) { s.exec(std::string("ALTER TABLE ") + from + " RENAME TO " + to); });
    };
    rename("\"PAIEMENTS\"", "GONE");
    v.d1->setDate(QDate(2024, 9, 1));
    tab.refresh();
    ui::components::wait_for_background();
    rename("GONE", "\"PAIEMENTS\"");
    EXPECT_EQ(prompts.count(PromptKind::Critical), 1);
    EXPECT_EQ(column(*v.table, 2), (QStringList{"Bennani Karim", "Alaoui Sara"}));
    EXPECT_EQ(v.total->text(), shown_total);

    rename("\"PAIEMENTS\"", "GONE");
    tab.refresh();  // fails, or reads the table back, whichever its thread meets first
    rename("GONE", "\"PAIEMENTS\"");
    v.status->setCurrentIndex(v.status->findData(QString::fromLatin1(status::VALIDE)));
    v.text->setText(QStringLiteral("CHQ-1"));
    tab.refresh();
    ui::components::wait_for_background();
    EXPECT_EQ(prompts.count(PromptKind::Critical), 1);
    EXPECT_EQ(column(*v.table, 2), QStringList{"Alaoui Sara"});
}

}  // namespace
}  // namespace darsova::testing
