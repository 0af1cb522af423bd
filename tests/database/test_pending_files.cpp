// The notes of files written for a journal record: what a start-up settles, and what it must
// leave alone (a note still in use, another database's, names it did not make).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "darsova/database/deferred_removal.h"
#include "darsova/database/pending_files.h"
#include "darsova/services/security/audit_journal.h"
#include "support/test_database.h"

namespace darsova {
namespace {

using testing::DatabaseTest;

const QString TOKEN = QStringLiteral("0123456789abcdef0123456789abcdef");

void put(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class PendingFilesTest : public DatabaseTest {
  protected:
    void SetUp() override {
        with_curriculum_ = false;
        DatabaseTest::SetUp();
        notes = QDir(data_->path()).filePath("pending");
        QDir().mkpath(notes);
    }
    QString note_path(const QString& token = TOKEN) const { return QDir(notes).filePath(token + ".pending"); }
    void note(const QString& target, const QString& base, const QByteArray& more = {}) {
        put(note_path(),
            QJsonDocument(QJsonObject{{"base", base}, {"cible", target}}).toJson(QJsonDocument::Compact) +
                "\n" + more);
    }
    db::Recovery recover() {
        return read([](db::Session& s) { return db::recover_pending_files(s); });
    }
    QString notes;
    QTemporaryDir elsewhere;  // a folder the user chose
};

TEST_F(PendingFilesTest, ANoteInUseIsLeftToItsWriter) {
    const QString target = elsewhere.filePath("bulletin.pdf");
    write([&](db::Session& s) {
        db::write_for_record(
            s, target, [](const QString& temporary) { put(temporary, "%PDF complete"); },
            [&] { services::security::audit(s, nullptr, "IMPRESSION", "TEST"); });
        // A second instance starting now.
        const auto done = db::recover_pending_files(s);
        EXPECT_EQ(done.removed + done.put_in_place, 0);
        EXPECT_EQ(QDir(notes).entryList(QDir::Files).size(), 1);
        EXPECT_FALSE(QFile::exists(target));
    });
    EXPECT_EQ(bytes(target), "%PDF complete");
    EXPECT_TRUE(QDir(notes).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"bulletin.pdf"});
}

// A document is drawn before its note is on the disk, under a name away from its target: other
// accounts of the machine must not read a pupil's document there, and the file put in place keeps
// the mode a file written beside it gets.
TEST_F(PendingFilesTest, ADocumentBeingDrawnIsTheOwnersAloneAndEndsWithTheUsualMode) {
    const QString target = elsewhere.filePath("bulletin.pdf");
    const QString beside = elsewhere.filePath("beside.pdf");
    put(beside, "x");
    QString drawn_in;
    write([&](db::Session& s) {
        db::write_for_record(
            s, target,
            [&](const QString& temporary) {
                drawn_in = QFileInfo(temporary).absolutePath();
                put(temporary, "%PDF complete");
            },
            [&] { services::security::audit(s, nullptr, "IMPRESSION", "TEST"); });
    });
    ASSERT_FALSE(drawn_in.isEmpty());
    if (drawn_in != QFileInfo(target).absolutePath()) {
        const auto others = QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                            QFileDevice::ExeOther | QFileDevice::WriteGroup | QFileDevice::WriteOther;
        EXPECT_FALSE(QFileInfo(drawn_in).permissions() & others) << drawn_in.toStdString();
    }
    EXPECT_EQ(bytes(target), "%PDF complete");
    EXPECT_EQ(QFileInfo(target).permissions(), QFileInfo(beside).permissions());
}

// A document written over an older one, and its note: once settled, neither the older file nor
// the note keeps a name anywhere (their last names are removed off the writer's thread), so no
// copy of a pupil's older document stays behind, and the notes folder is empty at once.
TEST_F(PendingFilesTest, AReplacedFileAndItsNoteKeepNoNameOnceSettled) {
    const QString target = elsewhere.filePath("bulletin.pdf");
    put(target, "%PDF older");
    const int older = ::open(QFile::encodeName(target).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(older, 0);
    int note = -1;
    write([&](db::Session& s) {
        db::write_for_record(
            s, target, [](const QString& temporary) { put(temporary, "%PDF newer"); },
            [&] {
                services::security::audit(s, nullptr, "IMPRESSION", "TEST");
                const QStringList written = QDir(notes).entryList(QDir::Files);
                ASSERT_EQ(written.size(), 1);
                note = ::open(QFile::encodeName(QDir(notes).filePath(written[0])).constData(),
                              O_RDONLY | O_CLOEXEC);
            });
    });
    EXPECT_EQ(bytes(target), "%PDF newer");
    EXPECT_TRUE(QDir(notes).entryList(QDir::Files).isEmpty());
    db::finish_removals();
    const auto names = [](int fd) {
        struct stat st {};
        return ::fstat(fd, &st) == 0 ? static_cast<long long>(st.st_nlink) : -1LL;
    };
    EXPECT_EQ(names(older), 0);
    ASSERT_GE(note, 0);
    EXPECT_EQ(names(note), 0);
    ::close(older);
    ::close(note);
    EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"bulletin.pdf"});
}

TEST_F(PendingFilesTest, OnlyTheTemporaryNameANoteDerivesIsEverRemoved) {
    const QString base = QFileInfo(data_->db_path()).absoluteFilePath();
    const QString target = elsewhere.filePath("important.pdf");
    put(target, "the user's file");
    put(elsewhere.filePath("other.part"), "kept");
    put(elsewhere.filePath(".important.pdf.part"), "kept");
    put(db::temporary_name(target, TOKEN), "half a document");
    note(target, base);  // cut before its record was named: the transaction never committed
    auto done = recover();
    EXPECT_EQ(done.removed, 1);
    EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{".important.pdf.part", "important.pdf", "other.part"}));
    EXPECT_EQ(bytes(target), "the user's file");
    EXPECT_FALSE(QFile::exists(note_path()));

    // Notes that name no file of their own: removed, nothing else touched.
    const struct {
        const char* what;
        QByteArray content;
    } forged[] = {
        {"empty", ""},
        {"not json", "{\"cible\": \"" + target.toUtf8()},
        {"relative target", "{\"base\": \"" + base.toUtf8() + "\", \"cible\": \"important.pdf\"}\n"}};
    for (const auto& f : forged) {
        put(note_path(), f.content);
        recover();
        EXPECT_FALSE(QFile::exists(note_path())) << f.what;
        EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden).size(), 3) << f.what;
    }
    // Files not named like notes are not read.
    put(QDir(notes).filePath("readme.txt"), "x");
    recover();
    EXPECT_TRUE(QFile::exists(QDir(notes).filePath("readme.txt")));
}

TEST_F(PendingFilesTest, AnotherDatabasesNoteWaitsForItsOwnStartUp) {
    const QString target = elsewhere.filePath("liste.xlsx");
    put(db::temporary_name(target, TOKEN), "workbook");
    note(target, elsewhere.filePath("autre.db"), "{\"journal\": 1, \"horodatage\": \"x\", \"taille\": 8}\n");
    const auto done = recover();
    EXPECT_EQ(done.removed + done.put_in_place, 0);
    EXPECT_TRUE(QFile::exists(note_path()));
    EXPECT_TRUE(QFile::exists(db::temporary_name(target, TOKEN)));
}

// Leftovers of the versions that kept no notes, in the program's own folders only.
TEST_F(PendingFilesTest, UnnotedLeftoversOfTheDocumentFoldersAreRemoved) {
    const QDir data(data_->path());
    const QStringList left = {"recus/.recu_R-1.pdf.aB3xY9.part",
                              "exports/.paiements.xlsx.0123456789abcdef0123456789abcdef.part"};
    const QStringList kept = {"recus/recu_R-1.pdf", "exports/notes.part", "exports/.x.txt.aB3xY9.part",
                              "attachments/.logo.pdf.aB3xY9.part"};
    for (const auto& f : left + kept) put(data.filePath(f), "x");
    put(elsewhere.filePath(".recu_R-1.pdf.aB3xY9.part"), "x");
    EXPECT_EQ(recover().removed, 2);
    for (const auto& f : left) EXPECT_FALSE(QFile::exists(data.filePath(f))) << f.toStdString();
    for (const auto& f : kept) EXPECT_TRUE(QFile::exists(data.filePath(f))) << f.toStdString();
    EXPECT_TRUE(QFile::exists(elsewhere.filePath(".recu_R-1.pdf.aB3xY9.part")));
}

}  // namespace
}  // namespace darsova
