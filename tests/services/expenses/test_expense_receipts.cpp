// Expense receipts: where and under which name the copy is kept, that it never replaces another
// copy, appears only with its committed row, accepts only documents, and may be opened only from
// the attachments folder.
#include <QFileInfo>

#include "darsova/database/attachment_files.h"
#include "test_expense_fixture.h"

namespace darsova::testing::expenses {
namespace {

// Follows a receipt from the user's file to its copy under the attachments folder, checking the
// stored path, the folder's entries and the bytes. Saving an expense with a path makes the copy,
// and the copy's name and year come from the fixture's clock, so tests that need another name or
// folder move that clock first. The last tests bypass the service with SQL or hand-made files to
// reach states that a normal save would not produce.
class ExpenseReceiptTest : public ExpenseTest {
  protected:
    // Saves a LOYER expense carrying this path: a new one without an id, an edit of the existing
    // one with it.
    models::Depense with_receipt(const QString& path, std::optional<Id> id = std::nullopt) {
        auto d = data(category("LOYER"));
        d.justificatif = path;
        return save(d, id);
    }
};

TEST_F(ExpenseReceiptTest, CopyIsNamedByTheTimeOfTheCopyAndKeptInItsYear) {
    const QString src = source("facture.pdf");
    const auto e = with_receipt(src);
    // The clock reads 14 March 2025, 09:30:05, which gives the prefix 20250314_093005_ before the
    // original name.
    const QString expected = QDir(receipts_folder(2025)).filePath("20250314_093005_facture.pdf");
    // Stored relative to the attachments folder, so that a restored database finds it anywhere.
    EXPECT_EQ(stored(e.id).justificatif, "depenses/2025/20250314_093005_facture.pdf");
    EXPECT_EQ(db::resolve_attachment(*stored(e.id).justificatif), expected);
    QFile copy(expected);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("%PDF-1.4 receipt"));
    // Masks the three execute bits: the copy must have none of them, whatever the source had.
    EXPECT_EQ(
        (QFileInfo(expected).permissions() & (QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther)).toInt(),
        0);
    // The user's own file is copied, not moved.
    EXPECT_TRUE(QFileInfo::exists(src));
    EXPECT_EQ(folder_entries(2025), QStringList{"20250314_093005_facture.pdf"});
}

// The fault: a receipt whose name was about 240 characters long could not be copied (its copy's
// name, and the hidden name it is staged under, passed the file system's 255 bytes), and the save
// failed with an unexpected error. The copy now takes a name cut to fit, its extension kept.
TEST_F(ExpenseReceiptTest, AReceiptWithAVeryLongNameIsCopiedUnderAShortenedName) {
    // 236 letters and ".pdf" make 240 bytes, and the 16 bytes of the time prefix bring the name to
    // 256, one more than the limit.
    const QString latin = QString(236, u'f') + ".pdf";
    QString arabic;
    // 120 letters take 240 bytes, 244 with the extension, though the name has only 124 characters.
    // A cut that counted characters would let this one through at 260 bytes with its prefix.
    for (int i = 0; i < 120; ++i) arabic += QChar(0x0641);  // two bytes each in UTF-8
    arabic += ".pdf";
    for (const QString& name : {latin, arabic}) {
        const auto e = with_receipt(source(name));
        ASSERT_TRUE(stored(e.id).justificatif.has_value());
        const QString copy = QFileInfo(*stored(e.id).justificatif).fileName();
        EXPECT_LE(copy.toUtf8().size(), db::MAX_ATTACHMENT_NAME_BYTES);
        // left(20) counts characters, so this also checks that the start of the Arabic name is
        // still readable after the cut.
        EXPECT_TRUE(copy.startsWith("20250314_093005_" + name.left(20))) << copy.toStdString();
        EXPECT_TRUE(copy.endsWith(".pdf")) << copy.toStdString();
        EXPECT_TRUE(QFileInfo::exists(db::resolve_attachment(*stored(e.id).justificatif)));
    }
    // Two of them in the same second still get two names.
    const auto again = with_receipt(source(latin, "%PDF-1 autre"));
    // One copy each for the Latin name, the Arabic name and the repeated Latin name.
    EXPECT_EQ(folder_entries(2025).size(), 3);
    // The counter stands between the time and the name, where shortening the end of the name
    // cannot remove it.
    EXPECT_TRUE(QFileInfo(*stored(again.id).justificatif).fileName().startsWith("20250314_093005_1_"));
}

TEST_F(ExpenseReceiptTest, FolderIsTheYearOfTheCopyNotOfTheExpense) {
    // The expense is dated 31 December 2025 but copied on 2 January 2026, so the two years point
    // to different folders.
    clock_->set(clock::wall(QDate(2026, 1, 2), QTime(8, 0, 0)));
    auto d = data(category("LOYER"), "50", QDate(2025, 12, 31));
    // The content has to look like a PNG, because a file is judged by its bytes as well as its
    // name. The length is explicit: eight bytes of signature and four dots.
    d.justificatif = source("scan.png", QByteArray("\x89PNG\r\n\x1a\n....", 12));
    const auto e = save(d);
    EXPECT_EQ(db::resolve_attachment(*stored(e.id).justificatif),
              QDir(receipts_folder(2026)).filePath("20260102_080000_scan.png"));
    EXPECT_TRUE(QFileInfo::exists(db::resolve_attachment(*stored(e.id).justificatif)));
}

TEST_F(ExpenseReceiptTest, SameNameInTheSameSecondNeverReplacesACopy) {
    const auto first = with_receipt(source("facture.pdf", "%PDF-1 premier"));
    // Another file of the same name in the same second, then two in one transaction.
    QTemporaryDir other;
    // A second folder allows another file with the same name without overwriting the first source.
    const QString again = QDir(other.path()).filePath("facture.pdf");
    {
        // The inner block closes the file, so its bytes are flushed before the service copies it.
        QFile f(again);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1 second");
    }
    const auto second = with_receipt(again);
    // Both saves share one transaction, so the fourth copy must avoid a name that the third has
    // taken but not yet committed.
    const auto [third, fourth] = write([&](db::Session& s) {
        auto d = data(category("LOYER"));
        d.justificatif = again;
        return std::pair{es::save_expense(s, actor, d), es::save_expense(s, actor, d)};
    });
    std::set<QString> paths;
    for (const auto& e : {first, second, third, fourth}) {
        const auto path = db::resolve_attachment(*stored(e.id).justificatif);
        paths.insert(path);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        // Comparing contents shows that no copy was overwritten; distinct paths alone would not
        // prove it.
        EXPECT_EQ(f.readAll(), e.id == first.id ? QByteArray("%PDF-1 premier") : QByteArray("%PDF-1 second"));
    }
    EXPECT_EQ(paths.size(), 4u);
    EXPECT_EQ(folder_entries(2025).size(), 4);
}

TEST_F(ExpenseReceiptTest, CopyAppearsOnlyWhenItsRowCommits) {
    const QString src = source("facture.pdf");
    // The exception comes after save_expense has succeeded, so both the row and its pending copy
    // have to be undone by the rollback.
    EXPECT_THROW(write([&](db::Session& s) {
                     auto d = data(category("LOYER"));
                     d.justificatif = src;
                     es::save_expense(s, actor, d);
                     throw std::runtime_error("later step failed");
                 }),
                 std::runtime_error);
    EXPECT_TRUE(folder_entries(2025).isEmpty());
    EXPECT_EQ(count("DEPENSES"), 0);
}

TEST_F(ExpenseReceiptTest, OnlyDocumentsAreAccepted) {
    // The name ends in .pdf but the content is a shell script, so the extension alone must not be
    // enough.
    const QString script = source("facture.pdf", "#!/bin/sh\necho pwned\n");
    const auto e = refusal([&](db::Session& s) {
        auto d = data(category("LOYER"));
        d.justificatif = script;
        es::save_expense(s, actor, d);
    });
    EXPECT_EQ(e.key(), "errors.file_type");
    EXPECT_EQ(e.param("path").text(), script);
    const auto missing = refusal([&](db::Session& s) {
        auto d = data(category("LOYER"));
        // A relative path that does not exist comes back in the error exactly as it was given, not
        // made absolute.
        d.justificatif = QStringLiteral("./absent facture.pdf");
        es::save_expense(s, actor, d);
    });
    EXPECT_EQ(missing.key(), "errors.file_missing");
    EXPECT_EQ(missing.param("path").text(), "./absent facture.pdf");
    EXPECT_EQ(count("DEPENSES"), 0);
    EXPECT_TRUE(folder_entries(2025).isEmpty());
}

TEST_F(ExpenseReceiptTest, EditKeepsReplacesOrLeavesTheStoredReceipt) {
    const auto e = with_receipt(source("facture.pdf"));
    const QString kept = *stored(e.id).justificatif;
    // One second later, an unwanted new copy would carry another time in its name and show up as a
    // second entry.
    clock_->advance_secs(1);

    with_receipt(kept, e.id);  // the stored path sent back: no new copy
    EXPECT_EQ(stored(e.id).justificatif, kept);
    auto none = data(category("LOYER"));
    save(none, e.id);  // no path: the receipt stays
    // A null QString inside the optional means the same as no path: it does not clear the receipt.
    none.justificatif = QString();
    save(none, e.id);
    EXPECT_EQ(stored(e.id).justificatif, kept);
    EXPECT_EQ(folder_entries(2025).size(), 1);

    with_receipt(source("avoir.jpg", QByteArray("\xff\xd8\xff\xe0 jpeg", 9)), e.id);
    EXPECT_EQ(db::resolve_attachment(*stored(e.id).justificatif),
              QDir(receipts_folder(2025)).filePath("20250314_093006_avoir.jpg"));
    // Replacing a receipt changes the row's path but leaves the earlier file on disk, hence two
    // entries.
    EXPECT_TRUE(QFileInfo::exists(db::resolve_attachment(kept)));
    EXPECT_EQ(folder_entries(2025).size(), 2);
}

TEST_F(ExpenseReceiptTest, ReceiptOpensOnlyFromTheAttachmentsFolder) {
    const auto e = with_receipt(source("facture.pdf"));
    const auto ok = read([&](db::Session& s) { return es::receipt_to_open(s, actor, e.id); });
    EXPECT_TRUE(ok.ok());
    // The path returned is canonical, with symbolic links resolved, so the expected one needs the
    // same treatment to compare equal.
    EXPECT_EQ(ok.path, QFileInfo(db::resolve_attachment(*stored(e.id).justificatif)).canonicalFilePath());

    const Id bare = expense();
    // Here the error comes back as a key in the result, not as an exception, which is why read()
    // is used and not refusal().
    EXPECT_EQ(read([&](db::Session& s) { return es::receipt_to_open(s, actor, bare); }).error_key,
              "errors.file_missing");
    // This file exists, so only its location can be the reason for the refusal.
    const QString outside = source("ailleurs.pdf");
    // Written with SQL because a normal save would copy the file into the attachments folder and
    // store that path.
    write([&](db::Session& s) {
        s.exec("UPDATE \"DEPENSES\" SET justificatif = ? WHERE id = ?", outside, bare);
    });
    EXPECT_EQ(read([&](db::Session& s) { return es::receipt_to_open(s, actor, bare); }).error_key,
              "errors.file_outside_attachments");
}

TEST_F(ExpenseReceiptTest, StartUpRecoveryPutsACommittedReceiptInPlace) {
    const QString folder = receipts_folder(2025);
    // No receipt has been saved in this test, so the year's folder has to be created by hand.
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString target = QDir(folder).filePath("20250314_093005_facture.pdf");
    // A staged copy is the final name behind a dot, followed by 32 hexadecimal digits and ".part".
    // Recovery has to find the target from that name.
    const QString staged =
        QDir(folder).filePath(".20250314_093005_facture.pdf.0123456789abcdef0123456789abcdef.part");
    {
        QFile f(staged);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4 staged");
    }
    const Id id = expense();
    // The row must be committed before recovery runs, since it is what shows that the staged file
    // belongs to a finished save. The path is stored in absolute form here, unlike the relative
    // one a save writes.
    write(
        [&](db::Session& s) { s.exec("UPDATE \"DEPENSES\" SET justificatif = ? WHERE id = ?", target, id); });
    // The result is the number of files put in place.
    EXPECT_EQ(write([&](db::Session& s) { return db::recover_staged_attachments(s); }), 1);
    EXPECT_TRUE(QFileInfo::exists(target));
    EXPECT_FALSE(QFileInfo::exists(staged));
}

}  // namespace
}  // namespace darsova::testing::expenses
