// Files attached to salaried staff: the kinds accepted by content, the copies' names in the
// person's own folder, the order of the refusals, and the copies a crash left behind.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "darsova/database/attachment_files.h"
#include "test_driver_fixture.h"
#include "test_staff_fixture.h"

namespace darsova::testing::staff {
namespace {

using drivers::kElf;
using drivers::kJpeg;
using drivers::kPdf;
using drivers::kPng;

// Fixture with one salaried person, p, whose folder starts empty, and a fixed date for the names
// of the copies.
class StaffDocumentsTest : public StaffTest {
  protected:
    void SetUp() override {
        // The base class must be set up first, because person() stores a row.
        StaffTest::SetUp();
        p = person();
    }
    models::DocumentPersonnel add(const QString& kind, const QString& path) {
        return write([&](db::Session& s) { return stf::add_document(s, actor, p, kind, path); });
    }
    // The date in the expected file names, 20260305, comes from this clock; changing it changes
    // each of those names.
    clock::FixedClock clock_{QDateTime(QDate(2026, 3, 5), QTime(10, 0))};
    Id p = 0;
};

TEST_F(StaffDocumentsTest, CopiesAreCheckedNamedAndListedNewestFirst) {
    const QString pdf = source("contrat.pdf", kPdf);
    // A stored name is the kind, the date and the source name. Blanks and punctuation are dropped
    // from the kind, while accented and Arabic letters, "-" and "_" stay; if nothing is left, as
    // with "?!.", "doc" is used. The second case repeats the first and gets "_1" after the date
    // because the name is taken. The last has a .pdf name but ELF content, which shows that the
    // content decides.
    const struct {
        const char* kind;
        const char* file;
        QByteArray bytes;
        const char* stored_as;  // empty: refused as not a document
    } cases[] = {
        {"Contrat de travail", "contrat.pdf", kPdf, "Contratdetravail_20260305_contrat.pdf"},
        {"Contrat de travail", "contrat.pdf", kPdf, "Contratdetravail_20260305_1_contrat.pdf"},
        {" بطاقة التعريف ", "cin.png", kPng, "بطاقةالتعريف_20260305_cin.png"},
        {"Certificat-médical_2", "photo.jpg", kJpeg, "Certificat-médical_2_20260305_photo.jpg"},
        {"?!.", "scan.pdf", kPdf, "doc_20260305_scan.pdf"},
        {"Contrat", "setup.pdf", kElf, ""},
    };
    QStringList kept;
    for (const auto& c : cases) {
        const QString path = source(c.file, c.bytes);
        if (!*c.stored_as) {
            EXPECT_EQ(refusal([&](db::Session& s) { stf::add_document(s, actor, p, c.kind, path); }).key(),
                      "errors.file_type");
            continue;
        }
        const auto row = add(QString::fromUtf8(c.kind), path);
        EXPECT_EQ(db::resolve_attachment(row.chemin),
                  QDir(staff_folder(p)).filePath(QString::fromUtf8(c.stored_as)));
        // The row keeps the kind as a person would read it, trimmed but with its inner blanks; the
        // reduced form is for the file name.
        EXPECT_EQ(row.type_document, QString::fromUtf8(c.kind).trimmed());
        // A copied document must not be executable, whatever the permissions of its source.
        EXPECT_FALSE(QFileInfo(db::resolve_attachment(row.chemin)).permissions() &
                     (QFileDevice::ExeOwner | QFileDevice::ExeOther));
        EXPECT_TRUE(db::openable_attachment(row.chemin).ok()) << c.stored_as;
        kept << QString::fromUtf8(c.stored_as);
    }
    kept.sort();
    QStringList entries = folder_entries(p);
    entries.sort();
    EXPECT_EQ(entries, kept);  // nothing else, not even a temporary file
    const auto listed = read([&](db::Session& s) { return stf::list_documents(s, p); });
    ASSERT_EQ(listed.size(), 5u);
    // All the copies have the same date, so the order cannot come from the day alone; the last one
    // added must still be first.
    EXPECT_EQ(QFileInfo(listed.front().chemin).fileName(), "doc_20260305_scan.pdf");
    // Index 2 is the third accepted document. The journal keeps the kind exactly as typed, with
    // the outer blanks that the row has lost.
    EXPECT_EQ(journal("PERSONNEL").at(2).details, R"({"type": " بطاقة التعريف "})");
    EXPECT_EQ(journal("PERSONNEL").at(2).entite_id, QString::number(p));
    // Another person's folder is their own.
    const Id other = person("Bennani", "Ali");
    const auto theirs =
        write([&](db::Session& s) { return stf::add_document(s, actor, other, "Contrat de travail", pdf); });
    // The first person already has a file of this name, yet there is no "_1": names are compared
    // within one person's folder.
    EXPECT_EQ(QFileInfo(theirs.chemin).fileName(), "Contratdetravail_20260305_contrat.pdf");
}

TEST_F(StaffDocumentsTest, RefusalsLeaveNothingBehind) {
    const QString missing = QDir(sources_.path()).filePath("absent.pdf");
    const QString pdf = source("contrat.pdf", kPdf);
    // This actor may see staff pay but not manage it, and seeing is not enough to attach a file.
    const auto viewer = actor_with({"depenses.gerer", "paie_personnel.voir"});
    EXPECT_EQ(business_error(
                  [&] { write([&](db::Session& s) { stf::add_document(s, viewer, p, "Contrat", pdf); }); })
                  .param("permission")
                  .text(),
              "paie_personnel.gerer");
    // The three calls share a missing file and drop one fault at a time, which fixes the order of
    // the checks: the person, then the kind, then the file.
    EXPECT_EQ(refusal([&](db::Session& s) { stf::add_document(s, actor, 9999, "  ", missing); }).key(),
              "errors.not_found");
    const auto blank = refusal([&](db::Session& s) { stf::add_document(s, actor, p, "  ", missing); });
    EXPECT_EQ(blank.param("field").text(), "type");
    const auto absent = refusal([&](db::Session& s) { stf::add_document(s, actor, p, "Contrat", missing); });
    EXPECT_EQ(absent.key(), "errors.file_missing");
    EXPECT_EQ(absent.param("path").text(), missing);
    // The folder is created by a successful copy, not by an attempt, so the refusals above must
    // not have made it.
    EXPECT_FALSE(QFileInfo::exists(staff_folder(p)));
    // A rolled-back attachment takes its copy with it.
    EXPECT_THROW(write([&](db::Session& s) {
                     // The attachment itself succeeds here; the exception comes afterwards, so the
                     // copy has to be undone by the end of the write scope and not by
                     // add_document().
                     stf::add_document(s, actor, p, "Contrat", pdf);
                     throw std::runtime_error("later failure");
                 }),
                 std::runtime_error);
    EXPECT_TRUE(folder_entries(p).isEmpty());
    EXPECT_EQ(count("DOCUMENTS_PERSONNEL"), 0);
}

TEST_F(StaffDocumentsTest, CopiesCaughtByACrashAreSettledAtTheNextStart) {
    const QString pdf = source("scan.pdf", kPdf);
    const QString committed = db::resolve_attachment(add("Carte", pdf).chemin);
    const QString folder = staff_folder(p);
    // A copy waiting for its commit is hidden behind a leading dot and carries its final name, 32
    // hexadecimal digits and ".part". Recovery needs the final name in the middle to find the row
    // it belongs to.
    const auto staged_name = [&](const QString& name) {
        return QDir(folder).filePath("." + name + ".0123456789abcdef0123456789abcdef.part");
    };
    // Giving the committed copy its waiting name back reproduces a stop between the commit of the
    // row and the final rename.
    ASSERT_TRUE(QFile::rename(committed, staged_name(QFileInfo(committed).fileName())));
    ASSERT_TRUE(QFile::copy(pdf, staged_name("orphelin_20260305_scan.pdf")));  // its row rolled back
    const auto recover = [&] {
        return read([](db::Session& s) { return db::recover_staged_attachments(s); });
    };

    write([&](db::Session& s) {
        const QString waiting =
            stf::add_document(s, actor, p, "contrat", pdf).chemin;  // staged, not committed
        // The two settled copies are "Carte", whose row exists and which gets its final name, and
        // the orphan, which is deleted. The copy of the write still open is neither counted nor
        // touched, so its commit can finish it.
        EXPECT_EQ(recover(), 2);
        EXPECT_FALSE(QFileInfo::exists(waiting));
        return waiting;
    });
    // "contrat" appears after the commit, next to the recovered "Carte"; the orphan and the
    // waiting names are gone.
    EXPECT_EQ(folder_entries(p), (QStringList{"Carte_20260305_scan.pdf", "contrat_20260305_scan.pdf"}));
    // A second run has nothing left to settle, so recovery can be repeated.
    EXPECT_EQ(recover(), 0);
}

}  // namespace
}  // namespace darsova::testing::staff
