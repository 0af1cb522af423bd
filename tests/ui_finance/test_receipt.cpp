// The receipt after a collection: the preview built once the payment is committed, shown, copied
// and printed; no receipt file for a payment or a receipt whose transaction did not commit; the
// reprint to a chosen file and the direct print without a default printer.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPdfDocument>
#include <QPdfView>
#include <QPrinterInfo>
#include <QPushButton>

#include "darsova/database/base.h"
#include "darsova/i18n/translation.h"
#include "darsova/reports/finance_reports.h"
#include "darsova/reports/pdf_page.h"
#include "darsova/ui/components/receipt_dialog.h"
#include "darsova/ui/components/screen_fit.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/finance/receipt_printing.h"
#include "finance_support.h"
#include "support/actors.h"
#include "support/full_disk.h"

namespace darsova::testing {
namespace {

using i18n::tr;
using ui::components::PromptKind;
using ui::components::ReceiptPreviewDialog;
using ui::finance::CashTab;
namespace fr = reports::finance_reports;

// A file that cannot be opened reads as an empty array, just like an empty file, so a check that
// the result starts with "%PDF" also proves that the file exists.
QByteArray bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Starts each test with one pupil who owes three dues and with no payment. The tests differ in
// what they do next: collect through the cash tab, open the preview on a payment made by pay(), or
// call the printing functions directly.
class ReceiptTest : public FinanceScreenTest {
  protected:
    void SetUp() override {
        FinanceScreenTest::SetUp();
        sara = pupil("Alaoui", "Sara");
        // The dues add up to 280.00, so the 500.00 given by collect_500 leaves 220.00 that no due
        // can take. Changing an amount here changes the excess, the payment total and the kept
        // form expected below.
        due(sara, "2024-10", "100");
        due(sara, "2024-11", "100");
        due(sara, "2024-12", "80");
    }
    // The paper size is set through a free function, not through the fixture, so it would outlast
    // the test that chooses A5. Putting A4 back keeps the later tests independent of the order
    // they run in.
    void TearDown() override {
        reports::pdf_base::set_paper(QStringLiteral("A4"));
        FinanceScreenTest::TearDown();
    }
    // Counts the journal records left by prints, whatever document they concern. COUNT(*) returns
    // one row even when nothing matches, so the scalar can be dereferenced.
    long long prints_journalled() {
        return read([](db::Session& s) {
            return *s.scalar<long long>("SELECT COUNT(*) FROM \"JOURNAL_AUDIT\" WHERE action = 'IMPRESSION'");
        });
    }
    // Every file of the receipts folder, hidden ones (a temporary name) included.
    QStringList receipt_files() const {
        // A receipts folder that has not been created counts as holding no file, so a test can
        // expect an empty list whether or not the folder was made.
        return QDir(data_->path()).exists(QStringLiteral("recus"))
                   ? QDir(data_->path() + QStringLiteral("/recus"))
                         .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)
                   : QStringList{};
    }
    // 500.00 received over 100 / 100 / 80, then collected with a yes.
    void collect_500(CashTab& tab) {
        // The payer comes first, since the amount is spread over the dues of the pupil selected
        // here.
        tab.select_payer("E", sara);
        desk(tab).received->set_amount(Money::of(billing::dec("500")));
        // Spreads the amount over the dues listed: 100 + 100 + 80 takes 280.00 of the 500.00, and
        // the 220.00 left over is what the warning reports.
        desk(tab).btn_auto->click();
        // The yes is prepared before the click, because click() runs the whole collection before
        // it returns and the confirmation is asked inside it.
        prompts.answer_confirm(true);
        desk(tab).btn_pay->click();
    }

    Id sara = 0;
};

TEST_F(ReceiptTest, TheCollectedPaymentsReceiptIsPreviewedCopiedAndPrinted) {
    auto c = ctx(every_permission());
    CashTab tab(c);
    tab.refresh();
    // The test leaves this box as it finds it. The preview expected below depends on it, so there
    // is no point in going on if it is off.
    ASSERT_TRUE(desk(tab).print_after->isChecked());
    const QString copy = data_->path() + QStringLiteral("/copie.pdf");
    const QString printed = data_->path() + QStringLiteral("/imprime.pdf");
    QString title, shown_path, close_text;
    int pages = 0;
    QSize shown_size, screen;
    // Registered before the collection, because the modal preview opens inside the pay click and
    // holds it until closed. What must be checked later is copied into the locals above, as the
    // dialog is only looked at while it is open. A failed ASSERT in here leaves the lambda alone,
    // not the test.
    when_modal([&](QWidget* w) {
        auto* preview = qobject_cast<ReceiptPreviewDialog*>(w);
        ASSERT_NE(preview, nullptr);
        shown_size = preview->size();
        // QWidget::size() leaves out the window frame, so the title bar's height is taken off the
        // usable screen before the two are compared.
        screen = ui::components::zone_utile(preview).size() - QSize(0, ui::components::TITLE_BAR);
        title = preview->windowTitle();
        shown_path = preview->pdf_path();
        pages = child<QPdfView>(*preview, "receipt_view")->document()->pageCount();
        // Each answer is queued just before the button that asks for it, as the click handles the
        // prompt at once.
        prompts.answer_file(copy);
        child<QPushButton>(*preview, "receipt_save")->click();
        prompts.answer_print_to(printed);
        child<QPushButton>(*preview, "receipt_print")->click();
        // It closes by a button of its own, in words.
        auto* close = child<QPushButton>(*preview, "receipt_close");
        close_text = close->text();
        // Closing ends the modal loop and lets the pay click in collect_500 return.
        close->click();
    });
    collect_500(tab);

    // 500.00 received less 280.00 owed gives the excess of 220.00. It is a warning only: the
    // payment below is still recorded, for what was owed.
    EXPECT_EQ(prompts.texts(PromptKind::Warn),
              QStringList{tr("errors.payment_exceeds_dues", {{"excess", "220.00"}})});
    const auto made = payments();
    // Stops here if there is no payment, since the checks below index made[0].
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].montant, billing::dec("280.00"));
    // One allocation for each due, 100 + 100 + 80, which together make the 280.00 of the payment.
    EXPECT_EQ(read([&](db::Session& s) {
                  return *s.scalar<long long>(
                      "SELECT COUNT(*) FROM \"AFFECTATIONS_PAIEMENTS\" WHERE paiement_id = ?", made[0].id);
              }),
              3);
    EXPECT_EQ(title, tr("receipt_preview.title", {{"n", made[0].numero_recu}}));
    EXPECT_EQ(close_text, tr("common.close"));
    EXPECT_EQ(shown_path, fr::receipt_path(made[0].numero_recu));
    // The receipt is the only file in its folder, so no temporary name is left beside it.
    EXPECT_EQ(receipt_files(), QStringList{QFileInfo(shown_path).fileName()});
    EXPECT_GE(pages, 1);
    // The preview fits the screen it opens on, title bar included.
    EXPECT_LE(shown_size.width(), screen.width());
    EXPECT_LE(shown_size.height(), screen.height());
    EXPECT_EQ(prints_journalled(), 1);  // the copy and the print journal nothing more

    // The copy is the preview's bytes; it was proposed in the exports folder.
    EXPECT_EQ(bytes(copy), bytes(shown_path));
    EXPECT_EQ(prompts.calls(PromptKind::SaveFile)[0].text,
              QDir(data_->path() + QStringLiteral("/exports"))
                  .filePath(fr::receipt_file_name(made[0].numero_recu)));
    EXPECT_EQ(prompts.calls(PromptKind::SaveFile)[0].extra, QStringLiteral("PDF (*.pdf)"));
    EXPECT_TRUE(prompts.texts(PromptKind::Info).contains(tr("receipt_preview.saved", {{"path", copy}})));
    // Printed from the HTML receipt, on A4.
    EXPECT_EQ(prompts.calls(PromptKind::Print)[0].extra, QStringLiteral("A4"));
    EXPECT_TRUE(bytes(printed).startsWith("%PDF"));
    // The preview took the place of the "collected" message.
    EXPECT_FALSE(prompts.texts(PromptKind::Info)
                     .contains(tr("finance.collected", {{"receipt", made[0].numero_recu}})));
}

TEST_F(ReceiptTest, APaymentThatDoesNotCommitLeavesNoReceiptFile) {
    // ABORT undoes only the insert that fails and leaves the transaction open. The empty payment
    // list expected below therefore shows that the payment itself was rolled back with its
    // allocations.
    write([](db::Session& s) {
        s.exec(
            "CREATE TRIGGER refuse_allocation BEFORE INSERT ON \"AFFECTATIONS_PAIEMENTS\" "
            "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    });
    auto c = ctx(every_permission());
    CashTab tab(c);
    tab.refresh();
    collect_500(tab);
    EXPECT_TRUE(payments().empty());
    // The failure is reported once, and the receipt step adds no second error.
    EXPECT_EQ(prompts.count(PromptKind::Critical), 1);
    EXPECT_TRUE(receipt_files().isEmpty());
    EXPECT_EQ(amounts(tab), (QStringList{"100.00", "100.00", "80.00"}));  // the form is kept
}

TEST_F(ReceiptTest, AReceiptWhoseTransactionFailsLeavesNoFileAndNoPreview) {
    // The receipt is written, then its journal record is refused: the file must go with it.
    write([](db::Session& s) {
        // The WHEN clause refuses print records only. Other journal records still pass, so the
        // payment can commit and the failure falls on the receipt's own transaction.
        s.exec(
            "CREATE TRIGGER refuse_print BEFORE INSERT ON \"JOURNAL_AUDIT\" WHEN NEW.action = 'IMPRESSION' "
            "BEGIN SELECT RAISE(ABORT, 'journal full'); END");
    });
    auto c = ctx(every_permission());
    CashTab tab(c);
    tab.refresh();
    collect_500(tab);
    ASSERT_EQ(payments().size(), 1u);  // the payment stays recorded
    EXPECT_EQ(prompts.count(PromptKind::Critical), 1);
    EXPECT_TRUE(receipt_files().isEmpty());
    // After the failure the user gets the error alone, without a message that would announce a
    // success.
    EXPECT_EQ(prompts.count(PromptKind::Info), 0);
}

TEST_F(ReceiptTest, WithoutTheRightToSeeFinancesThePaymentIsRecordedAndNoPreviewShows) {
    // Every right but the one to see finances: collecting stays allowed, while the receipt that
    // follows is refused.
    auto c = ctx(every_permission_but({"finances.voir"}));
    CashTab tab(c);
    tab.refresh();
    collect_500(tab);
    ASSERT_EQ(payments().size(), 1u);
    EXPECT_EQ(prompts.count(PromptKind::Warn), 2);  // the excess, then the refusal
    // Warnings are kept in the order they were shown, so index 1 is the refusal, which names the
    // missing right.
    EXPECT_TRUE(prompts.texts(PromptKind::Warn)[1].contains(QStringLiteral("finances.voir")));
    EXPECT_TRUE(receipt_files().isEmpty());
    EXPECT_EQ(prints_journalled(), 0);
}

TEST_F(ReceiptTest, APaymentThatCannotBeReadIsNamedByItsIdentifier) {
    auto c = ctx(every_permission());
    // No payment has been made in this test, so the identifier matches nothing. The constructor
    // still yields a usable object: ready() is false and number() falls back to the identifier as
    // text, which the title uses too.
    ReceiptPreviewDialog preview(c, 9999);
    EXPECT_FALSE(preview.ready());
    EXPECT_EQ(preview.number(), QStringLiteral("9999"));
    EXPECT_EQ(preview.windowTitle(), tr("receipt_preview.title", {{"n", "9999"}}));
    // The print button is not created at all, rather than disabled. Searching for a list lets the
    // test expect none.
    EXPECT_TRUE(ui::components::children_named<QPushButton>(preview, "receipt_print").isEmpty());
    EXPECT_TRUE(receipt_files().isEmpty());
}

TEST_F(ReceiptTest, ThePrintDialogOpensOnA5AndACancelOrAFailedCopyChangesNothing) {
    auto c = ctx(every_permission());
    const auto paid = pay("100", by_student(sara));
    // Set before the dialog is built and put back to A4 by TearDown.
    reports::pdf_base::set_paper(QStringLiteral("A5"));
    ReceiptPreviewDialog preview(c, paid.id);
    ASSERT_TRUE(preview.ready());

    // The user cancels the print dialog. The prompt is recorded all the same, which is how the
    // paper it opened on can be read.
    prompts.answer_print(false);
    child<QPushButton>(preview, "receipt_print")->click();
    EXPECT_EQ(prompts.calls(PromptKind::Print)[0].extra, QStringLiteral("A5"));

    // An empty answer stands for a cancelled file dialog. The single warning counted below belongs
    // to the second click, so the cancel itself stays silent.
    prompts.answer_file(std::nullopt);
    child<QPushButton>(preview, "receipt_save")->click();
    const QString nowhere = data_->path() + QStringLiteral("/no/such/folder/recu.pdf");
    prompts.answer_file(nowhere);
    child<QPushButton>(preview, "receipt_save")->click();
    ASSERT_EQ(prompts.count(PromptKind::Warn), 1);  // the file system's own words
    EXPECT_FALSE(prompts.texts(PromptKind::Warn)[0].isEmpty());
    EXPECT_EQ(prompts.count(PromptKind::Info), 0);
    EXPECT_FALSE(QFile::exists(nowhere));
}

// A copy on a full disk names the disk's folder in the user's words, leaves nothing there, and is
// made once there is room again.
TEST_F(ReceiptTest, ACopyOnAFullDiskSaysWhichFolderThenIsMadeOnceThereIsRoom) {
    auto c = ctx(every_permission());
    const auto paid = pay("100", by_student(sara));
    ReceiptPreviewDialog preview(c, paid.id);
    ASSERT_TRUE(preview.ready());
    const QString folder = data_->path() + QStringLiteral("/cle");
    // The receipt was written to its own folder before this disk is mounted, so only the copy can
    // run out of room.
    SmallDisk disk(folder, 64);
    if (!disk.mounted()) GTEST_SKIP() << "no right to mount a small file system here";
    disk.fill();
    const QString copy = folder + QStringLiteral("/recu.pdf");

    prompts.answer_file(copy);
    child<QPushButton>(preview, "receipt_save")->click();
    // Joining the warnings makes an unexpected second one fail the comparison as well.
    EXPECT_EQ(prompts.texts(PromptKind::Warn).join(u'|').toStdString(),
              tr("errors.disk_full", {{"path", folder}}).toStdString());
    EXPECT_EQ(prompts.count(PromptKind::Info), 0);
    // Lists the folder afresh at each call, hidden files included, so a partial copy under a
    // temporary name would be seen.
    const auto entries = [&] { return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System); };
    EXPECT_EQ(entries(), QStringList{QStringLiteral(".plein")});

    // Removing the filler gives the room back, which the second copy relies on.
    ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/.plein")));
    prompts.answer_file(copy);
    child<QPushButton>(preview, "receipt_save")->click();
    // The count runs over the whole test: still 1 means that the second copy raised no warning.
    EXPECT_EQ(prompts.count(PromptKind::Warn), 1);
    EXPECT_EQ(bytes(copy), bytes(preview.pdf_path()));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("recu.pdf")});
}

TEST_F(ReceiptTest, AReprintIsWrittenWhereTheUserSaysAndOpened) {
    auto c = ctx(every_permission());
    const auto paid = pay("100", by_student(sara));
    QWidget parent;

    // Cancelling the file dialog ends the reprint: nothing is opened and, as the final count of
    // one shows, nothing is journalled.
    prompts.answer_file(std::nullopt);
    ui::finance::print_receipt(&parent, c, paid.id);
    EXPECT_EQ(prompts.count(PromptKind::OpenUrl), 0);

    const QString chosen = data_->path() + QStringLiteral("/reimpression.pdf");
    prompts.answer_file(chosen);
    ui::finance::print_receipt(&parent, c, paid.id);
    // Index 1, because the cancelled dialog was recorded first, at index 0.
    EXPECT_EQ(prompts.calls(PromptKind::SaveFile)[1].title, tr("reports.receipt"));
    EXPECT_TRUE(bytes(chosen).startsWith("%PDF"));
    EXPECT_EQ(prompts.texts(PromptKind::OpenUrl), QStringList{QUrl::fromLocalFile(chosen).toString()});
    EXPECT_EQ(prints_journalled(), 1);
}

TEST_F(ReceiptTest, ADirectPrintWithoutADefaultPrinterOpensThePdf) {
    // With a default printer the other path would be taken and a page could really be printed, so
    // the test is skipped there.
    if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "this machine has a default printer";
    auto c = ctx(every_permission());
    const auto paid = pay("100", by_student(sara));
    QWidget parent;
    // False means that nothing went to a printer, even though the PDF is written and opened in its
    // place.
    EXPECT_FALSE(ui::finance::print_receipt_direct(&parent, c, paid.id));
    EXPECT_EQ(prompts.texts(PromptKind::Warn), QStringList{tr("finance.no_default_printer")});
    // No file dialog is answered here: the PDF goes to the receipt's usual path.
    const QString copy = fr::receipt_path(paid.numero_recu);
    EXPECT_TRUE(bytes(copy).startsWith("%PDF"));
    EXPECT_EQ(prompts.texts(PromptKind::OpenUrl), QStringList{QUrl::fromLocalFile(copy).toString()});
}

}  // namespace
}  // namespace darsova::testing
