// Files attached to drivers: accepted kinds by content, copies without execute bit put in place
// only on commit, their names, and the stored paths that may be opened.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <stdexcept>

#include "darsova/database/attachment_files.h"
#include "test_driver_fixture.h"

namespace darsova::testing::drivers {
namespace {

using models::DocumentChauffeur;

// Attaches files to a driver and checks both sides of the result, the database row and the
// driver's folder on disk. A test writes a source file, and add() stores a copy inside a write and
// returns where that copy lives. During the write the copy waits under a staged name and takes its
// final name only at the commit, so a path may be known before its file exists. Names contain the
// day of the fixed clock.
class DriverDocumentsTest : public DriverTest {
  protected:
    void SetUp() override {
        DriverTest::SetUp();
        d = driver();
    }
    // The copy's file (the row stores its path relative to the attachments folder).
    QString add(const QString& kind, const QString& path) {
        // The path is resolved once the write has returned, and so after the commit, when the copy
        // is at its final name.
        return db::resolve_attachment(
            write([&](db::Session& s) { return ds::add_document(s, actor, d, kind, path).chemin; }));
    }
    // The expected file names contain this day as 20260305; changing it changes them all.
    clock::FixedClock clock_{QDateTime(QDate(2026, 3, 5), QTime(10, 0))};
    Id d = 0;
};

TEST_F(DriverDocumentsTest, OnlyPdfPngAndJpegContentIsAccepted) {
    // Name and content must both fit: PDF bytes called report.bin are refused, and so is a program
    // called scan.pdf. An empty file has no content to recognise and is refused as well.
    const struct {
        const char* name;
        QByteArray bytes;
        bool accepted;
    } cases[] = {
        {"scan.pdf", kPdf, true},           {"photo.png", kPng, true},
        {"photo.jpg", kJpeg, true},         {"report.bin", kPdf, false},
        {"scan.pdf", kElf, false},          {"notes.pdf", "hello", false},
        {"empty.pdf", QByteArray(), false}, {"script.png", "#!/bin/sh\nrm -rf ~\n", false},
    };
    int stored = 0;
    for (const auto& c : cases) {
        const QString path = source(c.name, c.bytes);
        if (c.accepted) {
            EXPECT_TRUE(QFileInfo::exists(add("Carte", path))) << c.name;
            ++stored;
            continue;
        }
        const auto e = refusal([&](db::Session& s) { ds::add_document(s, actor, d, "Carte", path); });
        EXPECT_EQ(e.key(), "errors.file_type") << c.name;
        EXPECT_EQ(e.param("path").text(), path);
    }
    // Three cases are accepted, so three rows, and just as many files in the folder.
    EXPECT_EQ(count("DOCUMENTS_CHAUFFEURS"), stored);
    EXPECT_EQ(folder_entries(d).size(), stored);  // nothing else, not even a temporary file
}

TEST_F(DriverDocumentsTest, ExecutableRenamedAsScanLeavesNothingBehind) {
    const QString exe = source("scan.pdf", kElf);
    QFile::setPermissions(exe, QFile::permissions(exe) | QFileDevice::ExeOwner | QFileDevice::ExeOther);
    // Scans of contracts pass the same content test as documents. The refusal takes the contract
    // with it: no row is left, and the driver's folder was not even created.
    ds::ContractData c;
    c.kind = "CDI";
    c.start = QDate(2026, 1, 1);
    c.scan = exe;
    EXPECT_EQ(refusal([&](db::Session& s) { ds::save_contract(s, actor, d, c); }).key(), "errors.file_type");
    EXPECT_EQ(count("CONTRATS_CHAUFFEURS"), 0);
    EXPECT_FALSE(QFileInfo::exists(driver_folder(d)));
}

TEST_F(DriverDocumentsTest, CopyNeverCarriesTheExecuteBit) {
    const QString pdf = source("scan.pdf", kPdf);
    // The source is executable for owner, group and others, so a copy that took over its
    // permissions would fail the test below.
    QFile::setPermissions(pdf, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                   QFileDevice::ExeGroup | QFileDevice::ExeOther | QFileDevice::ReadOther);
    const QString copy = add("Carte", pdf);
    const auto perms = QFile::permissions(copy);
    EXPECT_FALSE(perms & (QFileDevice::ExeOwner | QFileDevice::ExeUser | QFileDevice::ExeGroup |
                          QFileDevice::ExeOther));
    // Dropping the execute bits must not cost the owner the right to read.
    EXPECT_TRUE(perms & QFileDevice::ReadOwner);
    QFile f(copy);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), kPdf);
}

TEST_F(DriverDocumentsTest, FileReachesItsNameOnlyWhenTheRowCommits) {
    const QString pdf = source("scan.pdf", kPdf);
    // Declared outside the write because the exception discards whatever the lambda would have
    // returned, and the path is still needed afterwards.
    QString during;
    EXPECT_THROW(write([&](db::Session& s) {
                     during = db::resolve_attachment(ds::add_document(s, actor, d, "Carte", pdf).chemin);
                     EXPECT_FALSE(QFileInfo::exists(during));  // not before the commit
                     // Leaves the write after the row was added and the copy staged, so both have
                     // to be undone.
                     throw std::runtime_error("a later step fails");
                 }),
                 std::runtime_error);
    EXPECT_FALSE(QFileInfo::exists(during));
    EXPECT_TRUE(folder_entries(d).isEmpty());
    EXPECT_EQ(count("DOCUMENTS_CHAUFFEURS"), 0);

    // A licence whose back scan is missing: the front scan already staged goes with the rollback.
    auto p = permit_data();
    p.scan_recto = pdf;
    p.scan_verso = "/nowhere/verso.pdf";
    EXPECT_EQ(refusal([&](db::Session& s) { ds::save_permit(s, actor, d, p); }).key(), "errors.file_missing");
    EXPECT_TRUE(folder_entries(d).isEmpty());

    EXPECT_EQ(add("Carte", pdf), during);  // the same name is free again
    EXPECT_EQ(folder_entries(d), QStringList{"Carte_20260305_scan.pdf"});
}

// A crash between the commit and the move into place leaves the copy under its staged name: the
// next start puts it in place when a committed row names it, removes it when none does, and leaves
// alone a copy whose writer is still at work.
TEST_F(DriverDocumentsTest, CopiesCaughtByACrashAreSettledAtTheNextStart) {
    const QString pdf = source("scan.pdf", kPdf);
    const QString committed = add("Carte", pdf);
    const QString folder = driver_folder(d);
    // A staged copy is hidden by a leading dot and carries the final name, an identifier and
    // ".part". The copies made by hand below need this form to be found by the recovery.
    const auto staged_name = [&](const QString& name) {
        return QDir(folder).filePath("." + name + ".0123456789abcdef0123456789abcdef.part");
    };
    // Putting the finished copy back under a staged name imitates a crash just after the commit:
    // the row exists, its file is not in place.
    ASSERT_TRUE(QFile::rename(committed, staged_name(QFileInfo(committed).fileName())));
    ASSERT_TRUE(QFile::copy(pdf, staged_name("orphelin_20260305_scan.pdf")));  // its row rolled back
    const auto recover = [&] {
        return read([](db::Session& s) { return db::recover_staged_attachments(s); });
    };

    // The recovery runs in a session of its own while this write is still open. It settles two
    // copies, the committed one put in place and the orphan removed, and does not count the one
    // this write is holding.
    write([&](db::Session& s) {
        const QString waiting =
            ds::add_document(s, actor, d, "contrat", pdf).chemin;  // staged, not committed
        EXPECT_EQ(recover(), 2);
        EXPECT_FALSE(QFileInfo::exists(waiting));
        return waiting;
    });
    // Once the write has committed, its copy is in place too, which shows that the recovery left
    // it intact. The orphan is gone.
    EXPECT_EQ(folder_entries(d), (QStringList{"Carte_20260305_scan.pdf", "contrat_20260305_scan.pdf"}));
    EXPECT_EQ(recover(), 0);
}

TEST_F(DriverDocumentsTest, NamesTakeACounterWhenTakenEvenBeforeCommit) {
    const QString pdf = source("scan.pdf", kPdf);
    // Neither file is at its final name yet, so looking for existing final names would give both
    // the same one. The braces of std::pair evaluate from left to right, so the first call is sure
    // to take the name without a counter.
    const auto [first, second] = write([&](db::Session& s) {
        return std::pair{ds::add_document(s, actor, d, "contrat", pdf).chemin,
                         ds::add_document(s, actor, d, "contrat", pdf).chemin};
    });
    const QString third =
        write([&](db::Session& s) { return ds::add_document(s, actor, d, "contrat", pdf).chemin; });
    const QString folder = driver_folder(d);
    EXPECT_EQ(db::resolve_attachment(first), QDir(folder).filePath("contrat_20260305_scan.pdf"));
    EXPECT_EQ(db::resolve_attachment(second), QDir(folder).filePath("contrat_20260305_1_scan.pdf"));
    EXPECT_EQ(db::resolve_attachment(third), QDir(folder).filePath("contrat_20260305_2_scan.pdf"));

    // The row stores the type without its outer spaces. Nothing in it is usable in a file name, so
    // the name starts with "doc" instead.
    const auto row = write([&](db::Session& s) { return ds::add_document(s, actor, d, " ?!. ", pdf); });
    EXPECT_EQ(row.type_document, "?!.");
    EXPECT_EQ(QFileInfo(row.chemin).fileName(), "doc_20260305_scan.pdf");
    EXPECT_EQ(
        refusal([&](db::Session& s) { ds::add_document(s, actor, d, "  ", pdf); }).param("field").text(),
        "type");
    // The journal keeps the type as it was typed, spaces included. It is also still the last
    // entry, so the refusal just above journalled nothing.
    EXPECT_EQ(journal("CHAUFFEURS").back().details, R"({"type": " ?!. "})");
}

TEST_F(DriverDocumentsTest, StoredPathsOpenOnlyInsideTheAttachments) {
    const QString inside = add("Carte", source("scan.pdf", kPdf));
    EXPECT_TRUE(db::openable_attachment(inside).ok());
    // The path returned is the canonical one, with links resolved, and not the text that was
    // passed in.
    EXPECT_EQ(db::openable_attachment(inside).path, QFileInfo(inside).canonicalFilePath());

    const QString outside = source("elsewhere.pdf", kPdf);
    // The link sits inside the folder but leads out of it; its target decides, not its own
    // location.
    const QString link = QDir(driver_folder(d)).filePath("link.pdf");
    ASSERT_TRUE(QFile::link(outside, link));
    // In the right folder and with the right extension, but holding a program: the content is
    // tested again on opening, not only when a file is attached.
    const QString planted = QDir(driver_folder(d)).filePath("run.pdf");
    {
        QFile f(planted);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kElf);
    }
    // The third case starts inside the folder and climbs out of it through a relative part. The
    // last one names the folder itself, which does not count as a file within the attachments.
    const struct {
        QString stored;
        const char* key;
    } cases[] = {
        {outside, "errors.file_outside_attachments"},
        {link, "errors.file_outside_attachments"},
        {driver_folder(d) + "/" + QDir(driver_folder(d)).relativeFilePath(outside),
         "errors.file_outside_attachments"},
        {"attachments/chauffeurs/x.pdf", "errors.file_missing"},
        {driver_folder(d) + "/gone.pdf", "errors.file_missing"},
        {QString(), "errors.file_missing"},
        {planted, "errors.file_type"},
        {driver_folder(d), "errors.file_outside_attachments"},
    };
    for (const auto& c : cases) {
        const auto f = db::openable_attachment(c.stored);
        EXPECT_EQ(f.error_key, c.key) << c.stored.toStdString();
        // A refusal comes without a path, so a caller that overlooks the error has nothing to
        // open.
        EXPECT_TRUE(f.path.isEmpty());
    }
}

}  // namespace
}  // namespace darsova::testing::drivers
