/*
 * Runs the backup service on a test database and data folder, and compares the files on disk with
 * the history rows and the audit journal. An archive goes from a plan, through a build under a
 * hidden name, to a record that gives it its final name; create_backup covers that path in one
 * call. BackupVerifyTest makes one genuine archive and damages copies of it, while BackupAutoTest
 * inserts history rows directly to choose their ages. Where an exact dated name or an age matters,
 * the time is fixed with a FixedClock or passed in.
 */
#include <gtest/gtest.h>

#include <QCryptographicHash>

#include "darsova/config.h"
#include "darsova/database/migrate.h"
#include "darsova/foundation/clock.h"
#include "darsova/services/settings/settings.h"
#include "support/actors.h"
#include "support/local_zone.h"
#include "test_backup_support.h"

namespace darsova {
namespace {

using namespace testing::backup;
using darsova::BusinessError;
using darsova::PermissionDenied;
using models::Sauvegarde;

// The 42 milliseconds matter: they appear in the archive name as _042 and in the stored time
// stamp, but not in the manifest, whose date stops at the seconds.
const QDateTime kT0(QDate(2025, 1, 31), QTime(14, 25, 30, 42));

// Lower-case hexadecimal, the form compared with both the digest of the history row and that of
// the manifest.
QString sha_hex(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Gives the tests an actor allowed to create and restore backups, the paths of the data folder,
// and a scratch folder removed with the fixture.
class BackupTest : public testing::DatabaseTest {
  protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // Needs the open database, so it comes after the base SetUp.
        actor_ = write([](db::Session& s) {
            return make_actor(s,
                              {QStringLiteral("sauvegardes.creer"), QStringLiteral("sauvegardes.restaurer")});
        });
    }
    QString data() const { return data_->path(); }
    QString attachments() const { return QDir(data()).filePath(QStringLiteral("attachments")); }
    QString backups() const { return QDir(data()).filePath(QStringLiteral("backups")); }
    void set(const QString& key, const QString& value) {
        write([&](db::Session& s) { services::settings::store_setting(s, key, value); });
    }
    // The write has ended when this returns, so the archive already has its final name and the row
    // can be read back from another session.
    Sauvegarde backup(const QString& kind = QStringLiteral("MANUELLE")) {
        return write([&](db::Session& s) { return bs::create_backup(s, actor_, kind); });
    }
    // The archive's database entry, unpacked into a file of its own.
    QString unpack_db(const QString& archive) {
        // The counter gives each unpacked database its own file; a test may unpack the same
        // archive several times and alter each copy without touching the others.
        const QString path = scratch_.filePath(QStringLiteral("db_%1.sqlite").arg(++unpacked_));
        write_file(path, read_entry(archive, "darsova.db"));
        return path;
    }
    Actor actor_;
    QTemporaryDir scratch_;
    int unpacked_ = 0;
};

// Reads one setting from an unpacked database with the plain SQLite interface, outside the
// program's own sessions, so that the file is tested as it is. A missing row gives a null string.
QString setting_in(const QString& db_file, const char* key) {
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(db_file).constData(), &db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT valeur FROM \"PARAMETRES\" WHERE cle = ?", -1, &st, nullptr);
    // SQLITE_STATIC makes SQLite keep the pointer without copying the text, which is right here
    // because the key outlives the statement.
    sqlite3_bind_text(st, 1, key, -1, SQLITE_STATIC);
    QString out;
    // The text belongs to the statement and goes with sqlite3_finalize, so it is copied into the
    // QString before that call.
    if (sqlite3_step(st) == SQLITE_ROW)
        out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

// ---- creation ----------------------------------------------------------------------------------

TEST_F(BackupTest, ManualArchiveHoldsSnapshotAttachmentsAndManifest) {
    // Fixed before the backup, since the name, the manifest date and the time stamp of the row are
    // all compared exactly.
    clock::FixedClock at(kT0);
    set(QStringLiteral("centre.nom"), QStringLiteral("Centre Nour"));
    write_file(attachments() + "/centre/logo.png", "PNG-logo");
    write_file(attachments() + "/docs/permis é.pdf", "PDF");

    const Sauvegarde row = backup();

    const QString name = QStringLiteral("darsova_manuelle_20250131_142530_042.zip");
    EXPECT_EQ(row.chemin, QDir(backups()).filePath(name));
    ASSERT_TRUE(QFileInfo(row.chemin).isFile());
    const auto names = entry_names(row.chemin);
    // Stops here when the count is wrong, because the iterator range below leaves out the first
    // and last names and needs at least two.
    ASSERT_EQ(names.size(), 4u);
    EXPECT_EQ(names.front(), "darsova.db");
    EXPECT_EQ(names.back(), "manifest.json");
    // The database must come first and the manifest last; the attachments between them are
    // compared as a set, so their order is free.
    EXPECT_EQ(std::set<std::string>(names.begin() + 1, names.end() - 1),
              (std::set<std::string>{"attachments/centre/logo.png", "attachments/docs/permis é.pdf"}));
    EXPECT_EQ(read_entry(row.chemin, "attachments/centre/logo.png"), QByteArray("PNG-logo"));

    const QByteArray db_bytes = read_entry(row.chemin, "darsova.db");
    // Compared as text and not as parsed JSON, so the order of the keys and the indentation are
    // part of what is tested. The two attachments give "pieces_jointes": 2.
    const QString expected = QStringLiteral(
                                 "{\n"
                                 "  \"application\": \"Darsova\",\n"
                                 "  \"version\": \"1.1.0\",\n"
                                 "  \"type\": \"MANUELLE\",\n"
                                 "  \"date\": \"2025-01-31T14:25:30\",\n"
                                 "  \"sha256_db\": \"%1\",\n"
                                 "  \"schema\": \"%2\",\n"
                                 "  \"pieces_jointes\": 2\n"
                                 "}")
                                 .arg(sha_hex(db_bytes), db::head_revision());
    EXPECT_EQ(QString::fromUtf8(read_entry(row.chemin, "manifest.json")), expected);
    EXPECT_EQ(setting_in(unpack_db(row.chemin), "centre.nom"), QStringLiteral("Centre Nour"));

    EXPECT_EQ(row.type, QStringLiteral("MANUELLE"));
    EXPECT_EQ(row.taille_octets, QFileInfo(row.chemin).size());
    EXPECT_EQ(row.sha256, sha_hex(read_file(row.chemin)));
    // Two digests must not be confused: the row's covers the whole archive file, while the
    // manifest's sha256_db covers only the database inside it. The manifest is in the archive, so
    // it could not hold the archive's own digest.
    EXPECT_NE(row.sha256, sha_hex(db_bytes));
    EXPECT_TRUE(row.integrite_ok);

    const auto stored = read([&](db::Session& s) { return db::get<Sauvegarde>(s, row.id); });
    EXPECT_EQ(stored.horodatage, kT0);  // local time, written by the program
    const auto journal = read([](db::Session& s) {
        return db::select<models::JournalAudit>(s, "WHERE action = 'SAUVEGARDE' ORDER BY id");
    });
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0].entite, QStringLiteral("SAUVEGARDES"));
    EXPECT_EQ(journal[0].entite_id, QString::number(row.id));
    EXPECT_EQ(journal[0].utilisateur_id, actor_.id);
    // The journal names the file without its folder; the full path is in the history row.
    EXPECT_EQ(journal[0].details,
              QStringLiteral("{\"type\": \"MANUELLE\", \"fichier\": \"%1\", \"integrite\": true}").arg(name));

    const auto [ok, key, manifest] = bs::verify_backup(row.chemin);
    EXPECT_TRUE(ok);
    EXPECT_EQ(key, QStringLiteral("backup.verified"));
    // The default of -1 separates a missing key from a count of 0.
    EXPECT_EQ(manifest.value("pieces_jointes", -1), 2);
}

TEST_F(BackupTest, SnapshotHoldsOnlyCommittedDataEvenInsideTheCallersTransaction) {
    set(QStringLiteral("centre.nom"), QStringLiteral("Validé"));
    // The backup is made while the new value is written but not committed. The snapshot must show
    // "Validé", the last committed value, and the open transaction must not block the copy.
    const Sauvegarde row = write([&](db::Session& s) {
        services::settings::store_setting(s, QStringLiteral("centre.nom"), QStringLiteral("En cours"));
        return bs::create_backup(s, actor_);
    });
    EXPECT_EQ(setting_in(unpack_db(row.chemin), "centre.nom"), QStringLiteral("Validé"));
}

TEST_F(BackupTest, AttachmentsWithoutFilesGiveTwoEntries) {
    // Two nested folders without a file: folders give no entries of their own, so only the
    // database and the manifest remain.
    QDir().mkpath(attachments() + "/vide/encore_vide");
    const Sauvegarde row = backup();
    EXPECT_EQ(entry_names(row.chemin), (std::vector<std::string>{"darsova.db", "manifest.json"}));
    EXPECT_EQ(bs::verify_backup(row.chemin).manifest.value("pieces_jointes", -1), 0);
}

// Kinds are matched exactly: lower case, mixed case and the empty text are refused. A safety
// backup needs the permission just as a manual one does.
TEST_F(BackupTest, KindAndPermissionAreCheckedBeforeAnythingIsWritten) {
    // An actor with no permission at all, under another name than the fixture's.
    const Actor reader = write([](db::Session& s) { return make_actor(s, {}, QStringLiteral("lecteur")); });
    struct Case {
        const char* kind;
        const Actor* actor;
        const char* error;
    } cases[] = {
        {"auto", &actor_, "errors.invalid_status"},
        {"Manuelle", &actor_, "errors.invalid_status"},
        {"", &actor_, "errors.invalid_status"},
        {"MANUELLE", &reader, "errors.permission_denied"},
        {"SECURITE", &reader, "errors.permission_denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        try {
            write([&](db::Session& s) { bs::create_backup(s, c.actor, QString::fromUtf8(c.kind)); });
            ADD_FAILURE() << "accepted";
        } catch (const BusinessError& e) {
            // A denied permission is caught here as a BusinessError too, so one handler serves
            // both kinds of refusal and the key tells them apart.
            EXPECT_EQ(e.key(), QString::fromUtf8(c.error));
        }
    }
    // Neither a file nor a row may be left once the five refusals are over.
    EXPECT_TRUE(QDir(backups()).isEmpty());
    EXPECT_TRUE(read([](db::Session& s) { return bs::list_backups(s); }).empty());
}

TEST_F(BackupTest, AutomaticBackupNeedsNoActorAndRecordsNoUser) {
    // A null actor is accepted for the AUTO kind, and the journal then has no user rather than a
    // made-up one.
    const Sauvegarde row =
        write([](db::Session& s) { return bs::create_backup(s, nullptr, QStringLiteral("AUTO")); });
    EXPECT_TRUE(QFileInfo(row.chemin).fileName().startsWith(QStringLiteral("darsova_auto_")));
    const auto journal = read(
        [](db::Session& s) { return db::select<models::JournalAudit>(s, "WHERE action = 'SAUVEGARDE'"); });
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_FALSE(journal[0].utilisateur_id.has_value());
}

TEST_F(BackupTest, TargetFolderComesFromArgumentThenSetting) {
    const QString chosen = scratch_.filePath(QStringLiteral("choisi"));
    const QString configured = scratch_.filePath(QStringLiteral("réglé/profond"));
    // A folder given as argument has to exist beforehand, while the one from the setting is
    // created with its parents. The next test shows what a missing argument folder gives.
    QDir().mkpath(chosen);
    const Sauvegarde a = write(
        [&](db::Session& s) { return bs::create_backup(s, actor_, QStringLiteral("MANUELLE"), chosen); });
    EXPECT_EQ(QFileInfo(a.chemin).absolutePath(), chosen);

    set(QStringLiteral("sauvegarde.dossier"), configured);
    const Sauvegarde b =
        write([&](db::Session& s) { return bs::create_backup(s, actor_, QStringLiteral("SECURITE")); });
    EXPECT_EQ(QFileInfo(b.chemin).absolutePath(), configured);  // created when missing
    EXPECT_EQ(read([](db::Session& s) { return bs::backup_dir(s); }), configured);
}

TEST_F(BackupTest, UnwritableTargetIsBackupFailedWithTheSystemText) {
    // Never created, so the archive cannot be opened for writing there.
    const QString missing = scratch_.filePath(QStringLiteral("absent"));
    try {
        write([&](db::Session& s) { bs::create_backup(s, actor_, QStringLiteral("MANUELLE"), missing); });
        FAIL() << "accepted";
    } catch (const BusinessError& e) {
        EXPECT_EQ(e.key(), QStringLiteral("errors.backup_failed"));
        // The detail carries the text of the failure for the user; its wording depends on the
        // system, so only its presence is tested.
        EXPECT_FALSE(e.param(QStringLiteral("detail")).text().isEmpty());
    }
    EXPECT_TRUE(read([](db::Session& s) { return bs::list_backups(s); }).empty());
}

TEST_F(BackupTest, DatabaseWithoutRevisionTableFailsVerificationAndKeepsTheArchive) {
    // The manifest takes its schema from this table. Without it the archive can still be written,
    // but its schema is null and the verification refuses it.
    write([](db::Session& s) { s.exec("DROP TABLE alembic_version"); });
    try {
        backup();
        FAIL() << "accepted";
    } catch (const BusinessError& e) {
        EXPECT_EQ(e.key(), QStringLiteral("errors.backup_verification_failed"));
    }
    // The exception rolls back the history row but the file stays in the folder, where it can be
    // examined. A rollback after a successful record behaves otherwise and removes the archive.
    const auto left = QDir(backups()).entryList(QDir::Files);
    ASSERT_EQ(left.size(), 1);
    const QString archive = QDir(backups()).filePath(left.front());
    const auto manifest = Json::parse(read_entry(archive, "manifest.json").toStdString());
    EXPECT_TRUE(manifest.at("schema").is_null());
    EXPECT_EQ(bs::verify_backup(archive).key, QStringLiteral("backup.invalid_archive"));
    EXPECT_TRUE(read([](db::Session& s) { return bs::list_backups(s); }).empty());  // rolled back
}

TEST_F(BackupTest, ArchiveNamesOfOneKindSortByTime) {
    // Single-digit parts test the padding: 9:05:07.003 must give 090507_003. Without the zeros,
    // sorting by name would no longer follow time.
    clock::FixedClock at(QDateTime(QDate(2025, 9, 1), QTime(9, 5, 7, 3)));
    const QString first = QFileInfo(backup().chemin).fileName();
    at.set(QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59, 999)));
    const QString second = QFileInfo(backup().chemin).fileName();
    EXPECT_EQ(first, QStringLiteral("darsova_manuelle_20250901_090507_003.zip"));
    EXPECT_LT(first, second);
}

// Archives kept among the attachments would each hold the earlier ones.
TEST_F(BackupTest, BackupFolderInsideTheAttachmentsIsRefusedAndNeverArchived) {
    QDir().mkpath(attachments() + "/centre");
    // A link from outside to a folder of the attachments. A folder below it has a path that looks
    // harmless, so the test of the setting must follow links, even when the last part does not
    // exist yet.
    const QString outside = scratch_.filePath(QStringLiteral("lien"));
    ASSERT_TRUE(QFile::link(attachments() + "/centre", outside));
    for (const QString& folder :
         {attachments(), attachments() + "/sauvegardes", attachments() + "/x/../y", outside + "/sous"}) {
        SCOPED_TRACE(folder.toStdString());
        try {
            write(
                [&](db::Session& s) { services::settings::save_backup_settings(s, actor_, folder, 24, 30); });
            ADD_FAILURE() << "accepted";
        } catch (const BusinessError& e) {
            EXPECT_EQ(e.key(), QStringLiteral("errors.backup_folder_in_attachments"));
            // The message returns the folder as it was typed, not its resolved form: "/x/../y"
            // stays as it is.
            EXPECT_EQ(e.param(QStringLiteral("path")).text(), folder);
        }
        // The attachments folder itself exists already, so it is left out of this test.
        if (folder != attachments()) {
            EXPECT_FALSE(QFileInfo::exists(folder)) << "nothing created";
        }
    }
    // A folder stored by an earlier version: its archives are left out of the next ones.
    write_file(attachments() + "/centre/logo.png", "PNG");
    // The setting is stored directly, past the refusal tested above, to reach the second defence:
    // the selection of files when the archive is built.
    const QString inside = attachments() + "/sauvegardes";
    QDir().mkpath(inside);
    set(QStringLiteral("sauvegarde.dossier"), inside);
    clock::FixedClock at(kT0);
    backup();
    // One minute later the second archive has another name. The first is by then a file among the
    // attachments, and would be an entry of the second if the backup folder were not skipped.
    at.advance_secs(60);
    const Sauvegarde second = backup();
    EXPECT_EQ(entry_names(second.chemin),
              (std::vector<std::string>{"darsova.db", "attachments/centre/logo.png", "manifest.json"}));
}

// A writer beside the backup stages its copy under a hidden name until its transaction ends; the
// copy may be gone (moved into place or removed) before the archive closes.
TEST_F(BackupTest, StagedCopiesOfAWriterRunningBesideAreLeftOut) {
    // The finished attachment, with an ordinary name, is the one that has to be archived.
    write_file(attachments() + "/depenses/2025/20250101_000000_f.pdf", "%PDF-1.4");
    write_file(attachments() + "/depenses/2025/.20250101_000001_g.pdf.0123456789abcdef0123456789abcdef.part",
               "%PDF-1.4");
    // Another form of hidden name, without the .part ending: the leading dot is enough to leave a
    // file out.
    write_file(attachments() + "/centre/.logo-AbC123.png", "PNG");
    const Sauvegarde row = backup();
    EXPECT_EQ(entry_names(row.chemin),
              (std::vector<std::string>{"darsova.db", "attachments/depenses/2025/20250101_000000_f.pdf",
                                        "manifest.json"}));
}

// The archive holds the users' password hashes; it reaches its name only with its record, so that
// no archive in the folder is missing from the history.
TEST_F(BackupTest, ArchiveIsOwnerOnlyAndReachesItsNameOnlyWithItsRecord) {
    // The three steps are called apart here, to see the folder between them. The plan is read once
    // and serves the three builds below.
    const auto job = read([&](db::Session& s) { return bs::plan_backup(s, &actor_); });
    // Hidden files are asked for as well, because the archive being built has a name starting with
    // a dot that a plain listing would not show.
    const auto listing = [&] { return QDir(backups()).entryList(QDir::Files | QDir::Hidden); };
    {
        const auto built = bs::build_archive(job);
        EXPECT_FALSE(QFileInfo::exists(job.archive));
        ASSERT_EQ(listing().size(), 1);
        // The temporary name is a dot, then the final name, then an ending that is left open here.
        EXPECT_TRUE(listing().front().startsWith(u'.' + QFileInfo(job.archive).fileName()));
        EXPECT_TRUE(built.verified);
        // Recorded in a transaction that rolls back: the archive goes with its record.
        try {
            write([&](db::Session& s) {
                bs::record_backup(s, &actor_, built);
                // Thrown after the record succeeded, so that the transaction rolls back with the
                // archive already attached to it.
                throw std::runtime_error("rolled back");
            });
        } catch (const std::runtime_error&) {
        }
        // Tested while "built" is still alive: the rollback itself removed the file, not the end
        // of the object's life.
        EXPECT_TRUE(listing().isEmpty());
    }
    {
        // The result is not kept, so it is destroyed at the end of this statement and takes its
        // hidden file with it.
        bs::build_archive(job);  // never recorded (the page went, the program stopped)
        EXPECT_TRUE(listing().isEmpty());
    }
    const auto built = bs::build_archive(job);
    const Sauvegarde row = write([&](db::Session& s) { return bs::record_backup(s, &actor_, built); });
    // The exact list shows two things at once: the final name is there and the hidden one is gone.
    EXPECT_EQ(listing(), QStringList{QFileInfo(job.archive).fileName()});
    EXPECT_EQ(row.chemin, job.archive);
    EXPECT_EQ(row.sha256, sha_hex(read_file(row.chemin)));
    EXPECT_EQ(row.taille_octets, QFileInfo(row.chemin).size());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(row.chemin).constData(), &st), 0);
    // The mask keeps the special bits along with the permissions, so equality with 0600 means read
    // and write for the owner and nothing else.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    // The working folder must also be left empty, after the two builds that were given up as well
    // as the one recorded.
    EXPECT_TRUE(QDir(QDir(data()).filePath("pending")).isEmpty());
}

// ---- verification ------------------------------------------------------------------------------

class BackupVerifyTest : public BackupTest {
  protected:
    // Makes the genuine archive once for each test and keeps its manifest, from which the altered
    // manifests are derived.
    void SetUp() override {
        BackupTest::SetUp();
        genuine_ = backup().chemin;
        manifest_ = Json::parse(read_entry(genuine_, "manifest.json").toStdString());
    }
    // QFile::copy does not replace an existing file, so each caller needs a name of its own.
    QString copy(const QString& name) {
        const QString path = scratch_.filePath(name);
        QFile::copy(genuine_, path);
        return path;
    }
    // The archive with its database replaced by the given file and a manifest that matches it.
    QString with_database(const QString& name, const QString& db_file) {
        const QString path = copy(name);
        const QByteArray bytes = read_file(db_file);
        Json m = manifest_;
        // The digest is computed again for the new database. Otherwise the checksum test would
        // refuse the archive first, and the later tests on the database would never be reached.
        m["sha256_db"] = sha_hex(bytes).toStdString();
        edit_archive(path, {{"darsova.db", bytes}, {"manifest.json", QByteArray::fromStdString(m.dump(2))}});
        return path;
    }
    QString genuine_;
    Json manifest_;
};

// Each case spoils one thing and leaves the rest valid, so that the key shows which test decided.
TEST_F(BackupVerifyTest, EachTestDecidesWithItsKey) {
    QByteArray flipped = read_entry(genuine_, "darsova.db");
    // One bit changes and the size stays the same, so only the digest can reveal it; the manifest
    // keeps the digest of the intact database.
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x01);
    Json other_app = manifest_;
    other_app["application"] = "Autre";
    Json no_sha = manifest_;
    no_sha.erase("sha256_db");

    // A database whose index lacks rows: it opens, but its integrity check reports the damage.
    const QString damaged = unpack_db(genuine_);
    // Makes an index of three rows, notes its root page in "keep", then removes only its line in
    // the schema. The pages of the index stay in the file, still holding three entries.
    run_sql(damaged,
            "CREATE TABLE t(a); CREATE INDEX ti ON t(a); INSERT INTO t VALUES (1), (2), (3);"
            "CREATE TABLE keep(r); INSERT INTO keep SELECT rootpage FROM sqlite_master WHERE name = 'ti';"
            "PRAGMA writable_schema = ON; DELETE FROM sqlite_master WHERE name = 'ti';");
    // Rows 4 and 5 are inserted while the index is unknown to SQLite, then its schema line is put
    // back with the noted page. The table now has five rows and its index three, which the
    // integrity check reports.
    run_sql(damaged,
            "INSERT INTO t VALUES (4), (5); PRAGMA writable_schema = ON;"
            "INSERT INTO sqlite_master SELECT 'index', 'ti', 't', r, 'CREATE INDEX ti ON t(a)' FROM keep;");
    const QString without_students = unpack_db(genuine_);
    // Foreign keys are off so that rows pointing to this table cannot prevent its removal. The
    // database stays sound for SQLite and lacks only a table the program requires.
    run_sql(without_students, "PRAGMA foreign_keys = OFF; DROP TABLE \"ELEVES\";");
    // The first half of a genuine database: its header counts pages that the file no longer has,
    // and reading them is an SQLite error.
    const QString truncated = scratch_.filePath(QStringLiteral("moitie.db"));
    {
        const QByteArray whole = read_file(unpack_db(genuine_));
        write_file(truncated, whole.left(whole.size() / 2));
    }
    const QString not_a_database = scratch_.filePath(QStringLiteral("bruit.db"));
    // 8192 bytes without the SQLite header: enough to look like a file of some pages, but no
    // database.
    write_file(not_a_database, QByteArray(8192, 'z'));
    const QString text_zip = scratch_.filePath(QStringLiteral("texte.zip"));
    write_file(text_zip, "ceci n'est pas une archive");

    struct Case {
        const char* label;
        QString path;
        const char* key;
        // Whether the result still carries the manifest. The key alone does not tell:
        // "backup.invalid_archive" comes with it for another application or a missing table, and
        // without it when the manifest or the database cannot be read.
        bool manifest_kept;
    };
    const Case cases[] = {
        {"missing file", scratch_.filePath(QStringLiteral("absente.zip")), "errors.file_missing", false},
        {"text named .zip", text_zip, "backup.invalid_archive", false},
        {"no manifest",
         [&] {
             const QString p = copy("a1.zip");
             edit_archive(p, {{"manifest.json", std::nullopt}});
             return p;
         }(),
         "backup.invalid_archive", false},
        {"no database",
         [&] {
             const QString p = copy("a2.zip");
             edit_archive(p, {{"darsova.db", std::nullopt}});
             return p;
         }(),
         "backup.invalid_archive", false},
        {"manifest not JSON",
         [&] {
             const QString p = copy("a3.zip");
             // Cut after the colon, so the parser meets the end of the text where it expects a
             // value.
             edit_archive(p, {{"manifest.json", QByteArray("{\"application\": ")}});
             return p;
         }(),
         "backup.invalid_archive", false},
        {"manifest not UTF-8",
         [&] {
             const QString p = copy("a4.zip");
             // The byte 0xff never occurs in UTF-8; the text would otherwise be well-formed JSON.
             edit_archive(p, {{"manifest.json", QByteArray("{\"application\": \"Darsova\xff\"}")}});
             return p;
         }(),
         "backup.invalid_archive", false},
        {"manifest not an object",
         [&] {
             const QString p = copy("a5.zip");
             // Valid JSON, but an array has no keys to look up, so it has to be refused before a
             // field is read.
             edit_archive(p, {{"manifest.json", QByteArray("[1, 2]")}});
             return p;
         }(),
         "backup.invalid_archive", false},
        {"other application",
         [&] {
             const QString p = copy("a6.zip");
             // The database and its digest are untouched: the name of the application is the one
             // reason to refuse.
             edit_archive(p, {{"manifest.json", QByteArray::fromStdString(other_app.dump(2))}});
             return p;
         }(),
         "backup.invalid_archive", true},
        {"flipped byte in the database",
         [&] {
             const QString p = copy("a7.zip");
             edit_archive(p, {{"darsova.db", flipped}});
             return p;
         }(),
         "backup.checksum_mismatch", true},
        {"manifest without digest",
         [&] {
             const QString p = copy("a8.zip");
             // A missing digest counts as a mismatch, not as a test to skip.
             edit_archive(p, {{"manifest.json", QByteArray::fromStdString(no_sha.dump(2))}});
             return p;
         }(),
         "backup.checksum_mismatch", true},
        {"damaged index", with_database("a9.zip", damaged), "backup.integrity_failed", true},
        {"required table missing", with_database("a10.zip", without_students), "backup.invalid_archive",
         true},
        {"not a database", with_database("a11.zip", not_a_database), "backup.invalid_archive", false},
        {"truncated database", with_database("a12.zip", truncated), "backup.invalid_archive", false},
        {"genuine", genuine_, "backup.verified", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto result = bs::verify_backup(c.path);
        EXPECT_EQ(result.ok, std::string(c.key) == "backup.verified");
        EXPECT_EQ(result.key, QString::fromUtf8(c.key));
        // The type is the field read because none of the altered manifests changes it.
        if (c.manifest_kept)
            EXPECT_EQ(result.manifest.value("type", ""), "MANUELLE");
        else
            EXPECT_TRUE(result.manifest.empty());
    }
}

TEST_F(BackupVerifyTest, VerificationLeavesTheArchiveAndTheDatabaseAlone) {
    // The database is dumped before and after, and the archive compared byte by byte, so a
    // verification that wrote a row or touched the file would show.
    const std::string before = dump_database();
    const QByteArray bytes = read_file(genuine_);
    EXPECT_TRUE(bs::verify_backup(genuine_).ok);
    EXPECT_EQ(read_file(genuine_), bytes);
    EXPECT_EQ(dump_database(), before);
}

// ---- automatic backups, rotation and history ---------------------------------------------------

class BackupAutoTest : public BackupTest {
  protected:
    // Inserts a history row without making an archive. The default path names a file that is not
    // created, which is enough for the tests that look only at dates and order. The returned row
    // has its identifier.
    Sauvegarde add_row(const QString& kind, const QDateTime& at, const QString& path = {}) {
        return write([&](db::Session& s) {
            Sauvegarde r;
            r.horodatage = at;
            r.type = kind;
            r.chemin = path.isEmpty() ? QDir(backups()).filePath(QStringLiteral("x.zip")) : path;
            db::insert(s, r);
            return r;
        });
    }
    // An automatic archive file named as the program names them, with its row.
    Sauvegarde add_auto(const QDateTime& at) {
        // Follows the pattern of the real names to the millisecond, because the rotation deletes a
        // file only if its name and folder are those of an automatic backup.
        const QString path = QDir(backups()).filePath(
            QStringLiteral("darsova_auto_%1.zip").arg(at.toString(QStringLiteral("yyyyMMdd_HHmmss_zzz"))));
        write_file(path, "ancienne");
        return add_row(QStringLiteral("AUTO"), at, path);
    }
    // Takes the time as an argument, so these tests need no fixed clock.
    bool due(const QDateTime& now) {
        return read([&](db::Session& s) { return bs::auto_backup_due(s, now); });
    }
    // Returns nothing when no backup was due; otherwise the row of the one just made, with the
    // rotation already done.
    std::optional<Sauvegarde> run() {
        return write([](db::Session& s) { return bs::run_auto_backup(s); });
    }
    // Keeps the order of the history list, so comparing identifiers also tests its sorting.
    std::vector<std::int64_t> ids() {
        std::vector<std::int64_t> out;
        for (const auto& r : read([](db::Session& s) { return bs::list_backups(s); })) out.push_back(r.id);
        return out;
    }
};

TEST_F(BackupAutoTest, DueTest) {
    const QDateTime now(QDate(2025, 3, 10), QTime(8, 0));
    struct Case {
        const char* label;
        const char* hours;  // nullptr: the row is missing
        std::optional<qint64> auto_age_secs;
        std::optional<qint64> manual_age_secs;
        bool due;
    } cases[] = {
        {"no automatic backup yet", "24", std::nullopt, std::nullopt, true},
        {"manual backups do not postpone", "24", std::nullopt, 60, true},
        {"exactly the period", "24", 24 * 3600, std::nullopt, true},
        {"one minute short", "24", 24 * 3600 - 60, std::nullopt, false},
        {"switched off", "0", std::nullopt, std::nullopt, false},
        {"negative is off", "-5", std::nullopt, std::nullopt, false},
        {"empty value means 24", "", 23 * 3600, std::nullopt, false},
        {"missing row means 24", nullptr, 24 * 3600, std::nullopt, true},
        {"short period", "2", 2 * 3600 + 1, std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        write([&](db::Session& s) {
            // The cases share one database, so the rows and the setting left by the previous case
            // are removed first.
            s.exec("DELETE FROM \"SAUVEGARDES\"");
            s.exec("DELETE FROM \"PARAMETRES\" WHERE cle = 'sauvegarde.auto_heures'");
            // A null pointer leaves the setting without a row, which is not the same case as a row
            // with an empty value; both must mean 24 hours.
            if (c.hours)
                services::settings::store_setting(s, QStringLiteral("sauvegarde.auto_heures"), c.hours);
        });
        // With a period of 24 hours the limit is 86400 seconds: an age of 86400 is due and one of
        // 86340 is not.
        if (c.auto_age_secs) add_row(QStringLiteral("AUTO"), now.addSecs(-*c.auto_age_secs));
        if (c.manual_age_secs) add_row(QStringLiteral("MANUELLE"), now.addSecs(-*c.manual_age_secs));
        EXPECT_EQ(due(now), c.due);
    }
}

TEST_F(BackupAutoTest, NewestAutomaticBackupDecides) {
    // The backup of one hour ago is inserted between two older ones, so neither the first nor the
    // last row inserted gives the right answer.
    const QDateTime now(QDate(2025, 3, 10), QTime(8, 0));
    add_row(QStringLiteral("AUTO"), now.addDays(-3));
    add_row(QStringLiteral("AUTO"), now.addSecs(-3600));
    add_row(QStringLiteral("AUTO"), now.addDays(-2));
    EXPECT_FALSE(due(now));
}

TEST_F(BackupAutoTest, AgeIsCountedOnTheWallClockAcrossAChangeOfTime) {
    // Clocks moved forward from 02:00 to 03:00 that night.
    testing::LocalZone zone(testing::kCasablanca);
    set(QStringLiteral("sauvegarde.auto_heures"), QStringLiteral("2"));
    // The period is 2 hours. From 01:30 to 03:30 the dial moves 120 minutes, enough to be due;
    // from 02:30 to 03:30 it moves 60, which is not.
    const QDate day(2024, 4, 14);
    struct Case {
        QTime last, now;
        bool due;
    } cases[] = {
        {QTime(1, 30), QTime(3, 30), true},   // two hours on the wall clock, one in fact
        {QTime(1, 30), QTime(3, 29), false},  // one minute short
        {QTime(2, 30), QTime(3, 30), false},  // a stamp in the skipped hour is still a stamp
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.last.toString().toStdString() + " -> " + c.now.toString().toStdString());
        write([](db::Session& s) { s.exec("DELETE FROM \"SAUVEGARDES\""); });
        add_row(QStringLiteral("AUTO"), clock::wall(day, c.last));
        EXPECT_EQ(due(clock::wall(day, c.now)), c.due);
    }
}

TEST_F(BackupAutoTest, PeriodThatIsNotAWholeNumberFails) {
    set(QStringLiteral("sauvegarde.auto_heures"), QStringLiteral("douze"));
    try {
        // The error must reach the caller: a period that cannot be read is not replaced by the 24
        // hours used for an empty one.
        run();
        FAIL() << "accepted";
    } catch (const BusinessError& e) {
        EXPECT_EQ(e.key(), QStringLiteral("errors.backup_settings"));
    }
    // The setting is read before anything is written, so no archive is left behind.
    EXPECT_TRUE(QDir(backups()).isEmpty());
}

TEST_F(BackupAutoTest, NothingWhenNotDue) {
    clock::FixedClock at(kT0);
    add_auto(kT0.addSecs(-3600));
    EXPECT_FALSE(run().has_value());
    // The history still holds the single row put there by the test.
    EXPECT_EQ(ids().size(), 1u);
}

TEST_F(BackupAutoTest, RotationDeletesTheOldestAutomaticBackupsFileThenRow) {
    clock::FixedClock at(kT0);
    set(QStringLiteral("sauvegarde.conserver"), QStringLiteral("3"));
    // Far older than the others, but manual: it neither counts among the three to keep nor is
    // deleted.
    const Sauvegarde manual_old = add_row(QStringLiteral("MANUELLE"), kT0.addDays(-90));
    const Sauvegarde oldest = add_auto(kT0.addDays(-4));
    // Same time stamp: the smaller identifier counts as older.
    const Sauvegarde twin_a = add_auto(kT0.addDays(-3));
    // Shares the time stamp of twin_a and has a greater identifier, so it counts as newer and
    // takes the last place kept. No file is made for its path.
    const Sauvegarde twin_b = add_row(QStringLiteral("AUTO"), kT0.addDays(-3), twin_a.chemin + ".b");
    const Sauvegarde newer = add_auto(kT0.addDays(-2));
    // The oldest automatic row, whose file does not exist. A missing file must not stop the
    // rotation, and its row goes like the others.
    const Sauvegarde gone_by_hand =
        add_row(QStringLiteral("AUTO"), kT0.addDays(-10),
                QDir(backups()).filePath(QStringLiteral("darsova_auto_20240101_000000_000.zip")));

    // Five automatic rows and the new one make six; with three to keep, the three oldest are
    // deleted.
    const auto made = run();
    ASSERT_TRUE(made.has_value());
    EXPECT_TRUE(QFileInfo(made->chemin).isFile());
    // Kept: the new one, newer, twin_b. Deleted: twin_a, oldest, and the row whose file was gone.
    EXPECT_EQ(ids(), (std::vector<std::int64_t>{made->id, newer.id, twin_b.id, manual_old.id}));
    EXPECT_FALSE(QFileInfo::exists(oldest.chemin));
    EXPECT_FALSE(QFileInfo::exists(twin_a.chemin));
    EXPECT_TRUE(QFileInfo::exists(newer.chemin));
    (void)gone_by_hand;
}

TEST_F(BackupAutoTest, RotationDeletesOnlyFilesThatAreAutomaticBackupsInABackupFolder) {
    clock::FixedClock at(kT0);
    set(QStringLiteral("sauvegarde.conserver"), QStringLiteral("1"));
    // Paths that a restored database could carry: a precious file of the data folder, a manual
    // archive, an automatic-looking name outside any backup folder, a name that climbs out.
    const QString precious = QDir(data()).filePath(QStringLiteral("darsova.db"));
    const QString manual =
        QDir(backups()).filePath(QStringLiteral("darsova_manuelle_20250101_000000_000.zip"));
    const QString elsewhere = scratch_.filePath(QStringLiteral("darsova_auto_20250101_000000_000.zip"));
    // Starts with the path of the backup folder but resolves to its parent, so comparing the
    // beginnings of the paths would accept it.
    const QString climbing = backups() + QStringLiteral("/../darsova_auto_20250102_000000_000.zip");
    write_file(manual, "manuelle");
    write_file(elsewhere, "ailleurs");
    write_file(QDir(data()).filePath(QStringLiteral("darsova_auto_20250102_000000_000.zip")), "au-dessus");
    // The ages run from 10 days down to 7. All four rows are older than the new backup and, with
    // one to keep, all are up for rotation, so only the tests on the path protect the files.
    int day = 10;
    for (const QString& path : {precious, manual, elsewhere, climbing})
        add_row(QStringLiteral("AUTO"), kT0.addDays(-day--), path);

    ASSERT_TRUE(run().has_value());
    EXPECT_TRUE(QFileInfo::exists(precious));
    EXPECT_TRUE(QFileInfo::exists(manual));
    EXPECT_TRUE(QFileInfo::exists(elsewhere));
    EXPECT_TRUE(
        QFileInfo::exists(QDir(data()).filePath(QStringLiteral("darsova_auto_20250102_000000_000.zip"))));
    // The rotation itself writes no audit record.
    EXPECT_EQ(
        read([](db::Session& s) {
            // Counts the records of any other action, and expects none: the backup itself is
            // journalled, the deletions that follow are not.
            return s.scalar<long long>("SELECT COUNT(*) FROM \"JOURNAL_AUDIT\" WHERE action <> 'SAUVEGARDE'");
        }),
        0);
}

TEST_F(BackupAutoTest, KeepBelowOneNeverDeletesTheBackupJustMade) {
    clock::FixedClock at(kT0);
    set(QStringLiteral("sauvegarde.conserver"), QStringLiteral("0"));
    // Two days old, so a new backup is due and this one becomes the candidate for deletion.
    const Sauvegarde old = add_auto(kT0.addDays(-2));
    const auto made = run();
    ASSERT_TRUE(made.has_value());
    EXPECT_TRUE(QFileInfo::exists(made->chemin));
    EXPECT_FALSE(QFileInfo::exists(old.chemin));
    // A setting of 0 thus acts as 1: the old row and its file go, the new ones stay.
    EXPECT_EQ(ids(), std::vector<std::int64_t>{made->id});
}

TEST_F(BackupAutoTest, HistoryIsNewestFirstThenGreaterId) {
    // An empty history gives an empty list.
    EXPECT_TRUE(ids().empty());
    const QDateTime t(QDate(2025, 5, 1), QTime(10, 0));
    const auto a = add_row(QStringLiteral("MANUELLE"), t);
    const auto b = add_row(QStringLiteral("AUTO"), t.addSecs(60));
    const auto c = add_row(QStringLiteral("SECURITE"), t);
    // b is a minute later and comes first; a and c share 10:00, and c, inserted after a, has the
    // greater identifier and precedes it.
    EXPECT_EQ(ids(), (std::vector<std::int64_t>{b.id, c.id, a.id}));
}

}  // namespace
}  // namespace darsova
