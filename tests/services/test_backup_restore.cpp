/*
 * Exercises backup and restore end to end on a real database and data folder, then the entry-name
 * check and the unpacking on their own. The restore tests follow one pattern: take an archive,
 * change the live data or tamper with the archive, restore, and compare what is left. For a
 * refusal the comparison is state(), taken just before the attempt and again after it. Altered
 * archives get a recomputed checksum where the test needs them to pass verification and fail at a
 * later stage. The order of the steps matters, because a successful restore also replaces the
 * users, journal and backup rows written since the archive was made.
 */
#include <gtest/gtest.h>

#include <QCryptographicHash>

#include "darsova/config.h"
#include "darsova/database/bootstrap.h"
#include "darsova/database/migrate.h"
#include "darsova/foundation/clock.h"
#include "darsova/services/settings_service.h"
#include "darsova/services/zip_archive.h"
#include "test_backup_support.h"

namespace darsova {
namespace {

using namespace testing::backup;
using darsova::BusinessError;
using darsova::PermissionDenied;
using models::Sauvegarde;

// The half second matters: safety archives carry milliseconds in their name, previous attachment
// folders only seconds.
const QDateTime kT0(QDate(2025, 1, 31), QTime(14, 30, 2, 500));

// Lower-case hex, the form the manifest holds in sha256_db. Tests that alter the packed database
// use it to make the manifest agree again.
QString sha_hex(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// The data folder lies three levels below a sandbox, so that an entry climbing out of it with
// ".." still lands in the sandbox, where the test can see it.
class BackupRestoreTest : public testing::DatabaseTest {
  protected:
    // Replaces the base SetUp instead of calling it. The environment variable must be set before
    // bootstrap, which creates the database under the data folder it designates.
    void SetUp() override {
        data_ = std::make_unique<testing::TempDataDir>();
        sandbox_ = data_->path();
        qputenv("DARSOVA_DATA_DIR", (sandbox_ + QStringLiteral("/a/b/data")).toUtf8());
        db::bootstrap({}, with_curriculum_);
        actor_ = write([](db::Session& s) {
            return make_actor(s,
                              {QStringLiteral("sauvegardes.creer"), QStringLiteral("sauvegardes.restaurer")});
        });
    }
    void TearDown() override {
        // The limits are process-wide, so they are reset here rather than in the test that sets
        // them; a test that stops early then cannot pass them on to the next.
        bs::set_extraction_limits_for_tests(std::nullopt);
        DatabaseTest::TearDown();
    }
    QString data() const { return config::data_dir(); }
    QString attachments() const { return QDir(data()).filePath(QStringLiteral("attachments")); }
    QString backups() const { return QDir(data()).filePath(QStringLiteral("backups")); }
    void set(const QString& key, const QString& value) {
        write([&](db::Session& s) { services::settings_service::store_setting(s, key, value); });
    }
    QString get(const QString& key) {
        return read([&](db::Session& s) { return services::settings_service::get(s, key); });
    }
    QString backup() {
        return write([&](db::Session& s) { return bs::create_backup(s, actor_).chemin; });
    }
    std::vector<models::JournalAudit> journal(const char* action) {
        return read([&](db::Session& s) {
            return db::select<models::JournalAudit>(s, "WHERE action = ? ORDER BY id",
                                                    QString::fromUtf8(action));
        });
    }
    // Everything on disk under the sandbox, and the database content: what a refused restore
    // must leave exactly as it was.
    std::pair<std::set<QString>, std::string> state() {
        db::get_engine().dispose();  // no write-ahead files of idle connections in the listing
        // The listing comes before the dump, because dumping opens the database again and may
        // bring back the files that dispose() has just cleared. Files are compared by name only,
        // rows by content.
        auto files = tree(sandbox_);
        return {files, dump_database()};
    }
    QString sandbox_;
    Actor actor_;
};

TEST_F(BackupRestoreTest, RestoreBringsBackDatabaseAndAttachmentsAndKeepsThePreviousOnes) {
    // Names and dates derive from this clock: the backup is made at 14:30:02.500 and the restore,
    // after the advance below, at 15:30:02.500.
    clock::FixedClock at(kT0);
    set(QStringLiteral("centre.nom"), QStringLiteral("Centre Nour"));
    write_file(attachments() + "/centre/logo.png", "logo d'origine");
    const QString archive = backup();
    // Read now for its date, which the journal entry written by the restore must quote.
    const auto manifest = Json::parse(read_entry(archive, "manifest.json").toStdString());

    at.advance_secs(3600);
    set(QStringLiteral("centre.nom"), QStringLiteral("Centre modifié"));
    write_file(attachments() + "/centre/logo.png", "logo remplacé");
    write_file(attachments() + "/docs/nouveau.pdf", "ajouté après");

    const QString safety = bs::restore_backup(actor_, archive);

    EXPECT_EQ(get(QStringLiteral("centre.nom")), QStringLiteral("Centre Nour"));
    // Comparing the whole tree also proves that docs/nouveau.pdf, added after the backup, is gone
    // from the live folder.
    EXPECT_EQ(tree(attachments()), (std::set<QString>{"centre", "centre/logo.png"}));
    EXPECT_EQ(read_file(attachments() + "/centre/logo.png"), QByteArray("logo d'origine"));
    // The replaced folder is set aside, not deleted, under the time of the restore: 15:30:02
    // becomes 20250131_153002.
    const QString previous =
        QDir(data()).filePath(QStringLiteral("attachments_avant_restauration_20250131_153002"));
    EXPECT_EQ(read_file(previous + "/centre/logo.png"), QByteArray("logo remplacé"));
    EXPECT_EQ(read_file(previous + "/docs/nouveau.pdf"), QByteArray("ajouté après"));

    // The safety archive holds the state from before the restore, but its row went with the
    // replaced database.
    EXPECT_EQ(QFileInfo(safety).fileName(), QStringLiteral("darsova_securite_20250131_153002_500.zip"));
    EXPECT_TRUE(bs::verify_backup(safety).ok);
    EXPECT_EQ(read_entry(safety, "attachments/docs/nouveau.pdf"), QByteArray("ajouté après"));
    // The list is empty altogether, so the database packed in an archive holds no row for that
    // archive itself.
    EXPECT_TRUE(read([](db::Session& s) { return bs::list_backups(s); }).empty());
    // The request is journalled in the old database and disappears with it, while the completion
    // is journalled in the restored one. When the copy fails, the request entry is the one that
    // remains.
    EXPECT_TRUE(journal("RESTAURATION_DEMANDEE").empty());
    const auto done = journal("RESTAURATION");
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].utilisateur_id, actor_.id);
    // Compared as text, so key order and the spaces after colons and commas count.
    EXPECT_EQ(done[0].details,
              QStringLiteral("{\"fichier\": \"%1\", \"date_sauvegarde\": \"%2\", \"securite\": \"%3\"}")
                  .arg(QFileInfo(archive).fileName(),
                       QString::fromStdString(manifest.at("date").get<std::string>()),
                       QFileInfo(safety).fileName()));

    // Nothing of the old file's write-ahead log survives, and no working folder is left behind.
    db::get_engine().dispose();
    EXPECT_FALSE(QFileInfo::exists(bs::database_file() + "-wal"));
    EXPECT_FALSE(QFileInfo::exists(bs::database_file() + "-shm"));
    EXPECT_TRUE(QDir(data())
                    .entryList({QStringLiteral(".restauration*")}, QDir::AllEntries | QDir::Hidden)
                    .isEmpty());
    // The restored file must be at the schema revision this program expects, not merely readable.
    EXPECT_EQ(db::current_revision(QStringLiteral("sqlite:///") + bs::database_file()), db::head_revision());
}

TEST_F(BackupRestoreTest, ArchiveWithoutAttachmentsLeavesAnEmptyFolder) {
    // The clock never advances in this test, so both restores compute the same folder name and the
    // second has to pick another.
    clock::FixedClock at(kT0);
    const QString archive = backup();
    write_file(attachments() + "/x.txt", "x");
    bs::restore_backup(actor_, archive);
    EXPECT_TRUE(QFileInfo(attachments()).isDir());
    EXPECT_TRUE(QDir(attachments()).isEmpty());
    // Two restores within the same second keep both previous folders.
    bs::restore_backup(actor_, archive);
    // The first restore set aside the folder holding x.txt; the second set aside the empty folder
    // left by the first, under the suffix _2.
    EXPECT_TRUE(QFileInfo::exists(data() + "/attachments_avant_restauration_20250131_143002/x.txt"));
    EXPECT_TRUE(QFileInfo(data() + "/attachments_avant_restauration_20250131_143002_2").isDir());
}

TEST_F(BackupRestoreTest, RestoringUserUnknownToTheArchiveStillSucceeds) {
    const QString archive = backup();
    // Created after the archive, so this user exists in the live database but not in the one being
    // restored.
    const Actor later = write([](db::Session& s) {
        return make_actor(s, {QStringLiteral("sauvegardes.creer"), QStringLiteral("sauvegardes.restaurer")},
                          QStringLiteral("nouvelle"));
    });
    bs::restore_backup(later, archive);
    const auto done = journal("RESTAURATION");
    ASSERT_EQ(done.size(), 1u);
    // The restored database has no such user to refer to, so the entry is kept without an id
    // instead of failing the restore.
    EXPECT_FALSE(done[0].utilisateur_id.has_value());
}

TEST_F(BackupRestoreTest, RefusalsBeforeAnythingIsReplaced) {
    const QString archive = backup();
    // Each of these actors holds one of the two permissions. Restoring needs both, since it makes
    // a safety backup first.
    const Actor only_restore = write([](db::Session& s) {
        return make_actor(s, {QStringLiteral("sauvegardes.restaurer")}, QStringLiteral("restaure"));
    });
    const Actor only_create = write([](db::Session& s) {
        return make_actor(s, {QStringLiteral("sauvegardes.creer")}, QStringLiteral("cree"));
    });
    set(QStringLiteral("centre.nom"), QStringLiteral("Actuel"));
    // Taken after the actors and the setting are written, so that later differences can come only
    // from the refused calls.
    const auto before = state();
    struct Case {
        const char* label;
        const Actor* actor;
        QString path;
        const char* key;
        // An empty string means that the error carries no permission to check.
        const char* permission;
    } cases[] = {
        {"no restore permission", &only_create, archive, "errors.permission_denied", "sauvegardes.restaurer"},
        {"no backup permission for the safety copy", &only_restore, archive, "errors.permission_denied",
         "sauvegardes.creer"},
        {"archive gone", &actor_, QDir(backups()).filePath(QStringLiteral("disparue.zip")),
         "errors.file_missing", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        try {
            bs::restore_backup(*c.actor, c.path);
            // Records a failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const BusinessError& e) {
            EXPECT_EQ(e.key(), QString::fromUtf8(c.key));
            if (*c.permission) {
                EXPECT_EQ(e.param(QStringLiteral("permission")).text(), QString::fromUtf8(c.permission));
            }
        }
        // The snapshot covers the backups folder and the journal too, so a refusal may leave
        // neither a safety archive nor a row.
        EXPECT_EQ(state(), before);
    }
}

TEST_F(BackupRestoreTest, ArchiveFromANewerSchemaIsRefusedBeforeAnythingIsTouched) {
    const QString archive = backup();
    // The archive of a newer program: same format, a schema revision this one does not know.
    QTemporaryDir scratch;
    const QString db_file = scratch.filePath(QStringLiteral("d.db"));
    write_file(db_file, read_entry(archive, "darsova.db"));
    // Only the recorded revision changes; the tables stay as they were, so the refusal can rest on
    // nothing but the version.
    run_sql(db_file, "UPDATE alembic_version SET version_num = '9999'");
    // run_sql has closed its connection by now, so the file on disk contains the update.
    const QByteArray bytes = read_file(db_file);
    auto manifest = Json::parse(read_entry(archive, "manifest.json").toStdString());
    // Without a matching checksum the archive would fail verification and the schema check would
    // not be what is tested.
    manifest["sha256_db"] = sha_hex(bytes).toStdString();
    manifest["schema"] = "9999";
    edit_archive(archive,
                 {{"darsova.db", bytes}, {"manifest.json", QByteArray::fromStdString(manifest.dump(2))}});
    ASSERT_TRUE(bs::verify_backup(archive).ok);  // a sound archive, only too new

    set(QStringLiteral("centre.nom"), QStringLiteral("Actuel"));
    const auto before = state();
    try {
        bs::restore_backup(actor_, archive);
        FAIL() << "accepted";
    } catch (const BusinessError& e) {
        EXPECT_EQ(e.key(), QStringLiteral("backup.schema_unknown"));
        EXPECT_EQ(e.param(QStringLiteral("schema")).text(), QStringLiteral("9999"));
    }
    EXPECT_EQ(state(), before);  // no safety backup either
    EXPECT_EQ(get(QStringLiteral("centre.nom")), QStringLiteral("Actuel"));
}

TEST_F(BackupRestoreTest, FailedCopyLeavesTheLiveDatabaseAndAttachmentsIntact) {
    const QString archive = backup();
    // A database with another page size cannot be copied into the live file in its journal mode:
    // the copy fails inside SQLite's own transaction.
    QTemporaryDir scratch;
    const QString db_file = scratch.filePath(QStringLiteral("d.db"));
    write_file(db_file, read_entry(archive, "darsova.db"));
    // The order matters: SQLite applies a new page size when VACUUM rebuilds the file, and does
    // not do so in write-ahead mode, hence the switch to DELETE first.
    run_sql(db_file, "PRAGMA journal_mode = DELETE; PRAGMA page_size = 8192; VACUUM;");
    const QByteArray bytes = read_file(db_file);
    auto manifest = Json::parse(read_entry(archive, "manifest.json").toStdString());
    manifest["sha256_db"] = sha_hex(bytes).toStdString();
    edit_archive(archive,
                 {{"darsova.db", bytes}, {"manifest.json", QByteArray::fromStdString(manifest.dump(2))}});
    ASSERT_TRUE(bs::verify_backup(archive).ok);

    set(QStringLiteral("centre.nom"), QStringLiteral("Actuel"));
    write_file(attachments() + "/garde.txt", "garde");
    try {
        bs::restore_backup(actor_, archive);
        FAIL() << "accepted";
    } catch (const BusinessError& e) {
        EXPECT_EQ(e.key(), QStringLiteral("errors.restore_failed"));
        // The text of the detail comes from the underlying failure, so the test asks only that
        // there is some.
        EXPECT_FALSE(e.param(QStringLiteral("detail")).text().isEmpty());
    }
    EXPECT_EQ(get(QStringLiteral("centre.nom")), QStringLiteral("Actuel"));
    EXPECT_EQ(read_file(attachments() + "/garde.txt"), QByteArray("garde"));
    // Here the old database stays in place, so its request entry survives, unlike after a
    // successful restore.
    EXPECT_EQ(journal("RESTAURATION_DEMANDEE").size(), 1u);  // the safety backup was committed first
    EXPECT_EQ(read([](db::Session& s) { return bs::list_backups(s); }).size(),
              2u);  // the archive and the safety one
    // The working folder must be removed on the failure path as well.
    EXPECT_TRUE(QDir(data())
                    .entryList({QStringLiteral(".restauration*")}, QDir::AllEntries | QDir::Hidden)
                    .isEmpty());
}

// ---- hostile archives ----------------------------------------------------------------------------

TEST_F(BackupRestoreTest, HostileEntriesAreRefusedAndNothingIsWritten) {
    const QString genuine = backup();
    // Absolute, yet inside the sandbox: were the entry written, state() would list it.
    const QString absolute = sandbox_ + QStringLiteral("/absolu.txt");
    // A Unix mode of type symbolic link with full permissions, 0120777 in octal; the entry's data
    // is then the link target.
    constexpr std::uint32_t kLink = S_IFLNK | 0777;
    struct Case {
        const char* label;
        std::vector<Entry> extra;
    };
    // Seen from the data folder, attachments/../../../../evasion.txt passes data, b and a and ends
    // in the sandbox itself. In the case of a file through a link no name contains "..": the link
    // does the climbing. Two names differing only in case are one file on a case-insensitive file
    // system.
    const std::vector<Case> cases = {
        {"climbs out of attachments", {{"attachments/../../x", "evasion"}}},
        {"climbs out of the data folder", {{"attachments/../../../../evasion.txt", "evasion"}}},
        {"absolute path", {{absolute.toStdString(), "evasion"}}},
        {"drive letter", {{"C:/evasion.txt", "evasion"}}},
        {"drive-relative", {{"C:evasion.txt", "evasion"}}},
        {"backslashes", {{"attachments\\..\\..\\evasion.txt", "evasion"}}},
        {"link", {{"attachments/lien", "../../..", kLink}}},
        {"file through a link",
         {{"attachments/lien", "../../..", kLink}, {"attachments/lien/evasion.txt", "evasion"}}},
        {"same file twice in another case", {{"attachments/Logo.png", "a"}, {"attachments/logo.png", "b"}}},
        {"device name", {{"attachments/CON.txt", "x"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QString archive = QDir(backups()).filePath(QStringLiteral("hostile.zip"));
        // QFile::copy does not overwrite, so the archive of the previous case has to go first.
        QFile::remove(archive);
        ASSERT_TRUE(QFile::copy(genuine, archive));
        edit_archive(archive, {}, c.extra);
        // Taken after the edit, since the altered archive lies under the sandbox and is part of
        // the listing.
        const auto before = state();

        // Verification alone must already report the problem, with the same key that the restore
        // then raises.
        const auto verified = bs::verify_backup(archive);
        EXPECT_FALSE(verified.ok);
        EXPECT_EQ(verified.key, QStringLiteral("backup.invalid_archive"));
        try {
            bs::restore_backup(actor_, archive);
            ADD_FAILURE() << "accepted";
        } catch (const BusinessError& e) {
            EXPECT_EQ(e.key(), QStringLiteral("backup.invalid_archive"));
        }
        EXPECT_EQ(state(), before);
    }
}

TEST_F(BackupRestoreTest, OversizedEntryIsRefusedWithoutUnpackingIt) {
    const QString archive = backup();
    services::zip_archive::Limits small;
    // Room for the genuine database and 1024 bytes more, so the limit rejects the added entry and
    // not the archive as such. With a database of 200000 bytes the limit is 201024 and the added
    // entry unpacks to 804096.
    small.max_entry_bytes = static_cast<std::uint64_t>(read_entry(archive, "darsova.db").size()) + 1024;
    bs::set_extraction_limits_for_tests(small);
    // Shows that the untouched archive passes under the reduced limit; otherwise the refusal below
    // would prove nothing.
    ASSERT_TRUE(bs::verify_backup(archive).ok);

    // Highly compressible: a few kilobytes in the archive, far beyond the limit unpacked.
    edit_archive(
        archive, {},
        {{"attachments/bombe.bin", QByteArray(static_cast<qsizetype>(small.max_entry_bytes) * 4, '\0')}});
    const auto before = state();
    EXPECT_EQ(bs::verify_backup(archive).key, QStringLiteral("backup.invalid_archive"));
    EXPECT_THROW(bs::restore_backup(actor_, archive), BusinessError);
    EXPECT_EQ(state(), before);
}

// ---- entry names and unpacking -----------------------------------------------------------------

TEST(BackupEntryNames, OnlyPlainRelativePathsAreSafe) {
    // A trailing slash is accepted as a folder, but empty, "." and ".." components are not.
    // Colons, backslashes, device names with or without extension, and a final dot or space are
    // refused on any platform, since Windows gives them a special meaning.
    struct Case {
        const char* name;
        bool safe;
    } cases[] = {
        {"darsova.db", true},
        {"attachments/centre/logo.png", true},
        {"attachments/docs/permis é.pdf", true},
        {"attachments/dossier/", true},
        {".cache", true},
        {"", false},
        {"/etc/passwd", false},
        {"attachments/../../x", false},
        {"..", false},
        {"attachments/./x", false},
        {"attachments//x", false},
        {"attachments\\x", false},
        {"C:/x", false},
        {"C:x", false},
        {"attachments/x:flux", false},
        {"attachments/nul", false},
        {"attachments/COM1.txt", false},
        {"attachments/fin.", false},
        {"attachments/fin ", false},
        {"attachments/a\nb", false},
        {"/", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(services::zip_archive::is_safe_entry_name(QString::fromUtf8(c.name)), c.safe);
    }
}

TEST(BackupEntryNames, UnpackingStaysInsideTheFolderAndHonoursTheTotalLimit) {
    QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("a.zip"));
    // The entries hold 7, 0 and 3000 bytes. The folder "a" has no entry of its own and must be
    // created for b.txt, while "a/vide/" is an explicit empty folder.
    make_archive(archive, {{"a/b.txt", "bonjour"}, {"a/vide/", ""}, {"c.bin", QByteArray(3000, 'c')}});
    const QString out = dir.filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    services::zip_archive::Reader reader(archive);
    reader.extract_all(out, {});
    EXPECT_EQ(tree(out), (std::set<QString>{"a", "a/b.txt", "a/vide", "c.bin"}));
    EXPECT_EQ(read_file(out + "/a/b.txt"), QByteArray("bonjour"));

    services::zip_archive::Limits tight;
    tight.max_total_bytes = 3000;  // 3007 bytes in all
    const QString out2 = dir.filePath(QStringLiteral("out2"));
    QDir().mkpath(out2);
    EXPECT_THROW(reader.extract_all(out2, tight), services::zip_archive::UnsafeEntry);
    // The first entry, 7 bytes, would fit on its own, yet nothing of it may remain once the total
    // is exceeded.
    EXPECT_TRUE(QDir(out2).isEmpty());
}

}  // namespace
}  // namespace darsova
