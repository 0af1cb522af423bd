/*
 * Takes backups of a temporary data folder, restores them, and checks what the database, the
 * attachments and the disk hold afterwards. Each fixture test starts from a freshly bootstrapped
 * folder and an actor who may both create and restore. Most then make an archive, change the live
 * data or the archive itself, call restore_backup and compare the result with what was there
 * before. The StoppedWorkTest cases instead lay out what a stopped writer leaves on disk, or kill
 * a real child process, and call bootstrap as the next start. The last two tests use the zip
 * reader directly, without a database. Where the data folder lies is read from DARSOVA_DATA_DIR,
 * so a test can move to another folder by changing the variable and bootstrapping again.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include "darsova/config.h"
#include "darsova/database/attachment_files.h"
#include "darsova/database/backup_recovery.h"
#include "darsova/database/bootstrap.h"
#include "darsova/database/migrate.h"
#include "darsova/foundation/clock.h"
#include "darsova/io/zip_archive.h"
#include "darsova/services/settings/settings.h"
#include "statistics/kept_sums_of_rows.h"
#include "support/actors.h"
#include "test_backup_support.h"

namespace darsova {
namespace {

using namespace testing::backup;
using darsova::BusinessError;
using darsova::PermissionDenied;
using models::Sauvegarde;

// The milliseconds matter: archive names end with them (143002_500), while the names of set-aside
// attachment folders stop at the second.
const QDateTime kT0(QDate(2025, 1, 31), QTime(14, 30, 2, 500));

// Lowercase hex of the SHA-256, the form put in the manifest's sha256_db. Tests that replace
// darsova.db in an archive recompute it, so that the archive still verifies and the restore gets
// as far as the case under test.
QString sha_hex(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// The data folder lies three levels below a sandbox, so that an entry climbing out of it with
// ".." still lands in the sandbox, where the test can see it.
class BackupRestoreTest : public testing::DatabaseTest {
  protected:
    // Does the base fixture's work itself instead of calling it, because the folder must be named
    // before the database is created in it.
    void SetUp() override {
        data_ = std::make_unique<testing::TempDataDir>();
        sandbox_ = data_->path();
        // Must come before bootstrap, which creates the database in the folder named here.
        qputenv("DARSOVA_DATA_DIR", (sandbox_ + QStringLiteral("/a/b/data")).toUtf8());
        db::bootstrap({}, with_curriculum_);
        actor_ = write([](db::Session& s) {
            return make_actor(s,
                              {QStringLiteral("sauvegardes.creer"), QStringLiteral("sauvegardes.restaurer")});
        });
    }
    // The extraction limits are set outside the fixture, so they would outlive the test that
    // lowered them. They are lifted here even when that test stopped early.
    void TearDown() override {
        bs::set_extraction_limits_for_tests(std::nullopt);
        DatabaseTest::TearDown();
    }
    // Asked again at each call, as are the two paths below built on it: after a test changes
    // DARSOVA_DATA_DIR, all three point into the new folder.
    QString data() const { return config::data_dir(); }
    QString attachments() const { return QDir(data()).filePath(QStringLiteral("attachments")); }
    QString backups() const { return QDir(data()).filePath(QStringLiteral("backups")); }
    void set(const QString& key, const QString& value) {
        write([&](db::Session& s) { services::settings::store_setting(s, key, value); });
    }
    QString get(const QString& key) {
        return read([&](db::Session& s) { return services::settings::get(s, key); });
    }
    // Gives the path of a new manual archive. Its row stays in the live history, so later counts
    // of list_backups include it.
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
        // Listing and dump are separate because the listing holds paths alone: a changed row shows
        // in the dump, a new or missing file in the set.
        db::get_engine().dispose();  // no write-ahead files of idle connections in the listing
        auto files = tree(sandbox_);
        return {files, dump_database()};
    }
    QString sandbox_;
    Actor actor_;
};

// Follows one logo and one setting through three states: archived, changed an hour later,
// restored. The changed state must survive twice, in the set-aside folder and in the safety
// archive.
TEST_F(BackupRestoreTest, RestoreBringsBackDatabaseAndAttachmentsAndKeepsThePreviousOnes) {
    clock::FixedClock at(kT0);
    set(QStringLiteral("centre.nom"), QStringLiteral("Centre Nour"));
    write_file(attachments() + "/centre/logo.png", "logo d'origine");
    const QString archive = backup();
    // Kept for its date, which the journal entry of the restore must repeat.
    const auto manifest = Json::parse(read_entry(archive, "manifest.json").toStdString());

    // Moves 14:30:02 to 15:30:02, so that the safety archive and the set-aside folder carry
    // another stamp than the restored archive.
    at.advance_secs(3600);
    set(QStringLiteral("centre.nom"), QStringLiteral("Centre modifié"));
    write_file(attachments() + "/centre/logo.png", "logo remplacé");
    write_file(attachments() + "/docs/nouveau.pdf", "ajouté après");

    // The path returned is that of the safety archive, made from the live state before it is
    // replaced.
    const QString safety = bs::restore_backup(actor_, archive);

    EXPECT_EQ(get(QStringLiteral("centre.nom")), QStringLiteral("Centre Nour"));
    // The whole set is compared: docs/nouveau.pdf, added after the archive, would still be there
    // if the restore merged the folders instead of swapping them.
    EXPECT_EQ(tree(attachments()), (std::set<QString>{"centre", "centre/logo.png"}));
    EXPECT_EQ(read_file(attachments() + "/centre/logo.png"), QByteArray("logo d'origine"));
    const QString previous =
        QDir(data()).filePath(QStringLiteral("attachments_avant_restauration_20250131_153002"));
    EXPECT_EQ(read_file(previous + "/centre/logo.png"), QByteArray("logo remplacé"));
    EXPECT_EQ(read_file(previous + "/docs/nouveau.pdf"), QByteArray("ajouté après"));

    // The safety archive holds the state from before the restore, but its row went with the
    // replaced database.
    EXPECT_EQ(QFileInfo(safety).fileName(), QStringLiteral("darsova_securite_20250131_153002_500.zip"));
    EXPECT_TRUE(bs::verify_backup(safety).ok);
    EXPECT_EQ(read_entry(safety, "attachments/docs/nouveau.pdf"), QByteArray("ajouté après"));
    // Not even the restored archive is listed, since the database inside it holds no row about it.
    EXPECT_TRUE(read([](db::Session& s) { return bs::list_backups(s); }).empty());
    // The request is journalled in the live database before the copy and goes away with it. The
    // RESTAURATION row is written after the copy, into the restored database, and so is the one
    // that remains.
    EXPECT_TRUE(journal("RESTAURATION_DEMANDEE").empty());
    const auto done = journal("RESTAURATION");
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].utilisateur_id, actor_.id);
    // Compared as text, so the order of the keys and the spaces after colons and commas count too.
    EXPECT_EQ(done[0].details,
              QStringLiteral("{\"fichier\": \"%1\", \"date_sauvegarde\": \"%2\", \"securite\": \"%3\"}")
                  .arg(QFileInfo(archive).fileName(),
                       QString::fromStdString(manifest.at("date").get<std::string>()),
                       QFileInfo(safety).fileName()));

    // Nothing of the old file's write-ahead log survives, and no working folder is left behind.
    db::get_engine().dispose();
    // SQLite removes both files when the last connection closes, which is why the engine is
    // disposed of first.
    EXPECT_FALSE(QFileInfo::exists(bs::database_file() + "-wal"));
    EXPECT_FALSE(QFileInfo::exists(bs::database_file() + "-shm"));
    EXPECT_TRUE(QDir(data())
                    .entryList({QStringLiteral(".restauration*")}, QDir::AllEntries | QDir::Hidden)
                    .isEmpty());
    EXPECT_EQ(db::current_revision(QStringLiteral("sqlite:///") + bs::database_file()), db::head_revision());
}

// The archive is made before any attachment exists. The restore must still leave an attachments
// folder, empty, and not keep the live one because there is nothing to put in its place.
TEST_F(BackupRestoreTest, ArchiveWithoutAttachmentsLeavesAnEmptyFolder) {
    clock::FixedClock at(kT0);
    const QString archive = backup();
    write_file(attachments() + "/x.txt", "x");
    bs::restore_backup(actor_, archive);
    EXPECT_TRUE(QFileInfo(attachments()).isDir());
    EXPECT_TRUE(QDir(attachments()).isEmpty());
    // Two restores within the same second keep both previous folders.
    bs::restore_backup(actor_, archive);
    // The clock stands still, so both restores want the same folder name. The first sets aside the
    // folder with x.txt; the second sets aside the empty folder left by the first and takes the
    // suffix _2.
    EXPECT_TRUE(QFileInfo::exists(data() + "/attachments_avant_restauration_20250131_143002/x.txt"));
    EXPECT_TRUE(QFileInfo(data() + "/attachments_avant_restauration_20250131_143002_2").isDir());
}

// The second user is created after the archive, so the restored database has no row for them. The
// restore is still journalled, with a null user instead of an id that points nowhere.
TEST_F(BackupRestoreTest, RestoringUserUnknownToTheArchiveStillSucceeds) {
    const QString archive = backup();
    const Actor later = write([](db::Session& s) {
        return make_actor(s, {QStringLiteral("sauvegardes.creer"), QStringLiteral("sauvegardes.restaurer")},
                          QStringLiteral("nouvelle"));
    });
    bs::restore_backup(later, archive);
    const auto done = journal("RESTAURATION");
    ASSERT_EQ(done.size(), 1u);
    EXPECT_FALSE(done[0].utilisateur_id.has_value());
}

// Backed up in data folder A, restored into a fresh data folder B (another computer, another
// user's folder), A gone: every kind of attachment and the logo open from B, whether the archive
// stored them relative to the attachments folder or, as an earlier version did, under A's path.
TEST_F(BackupRestoreTest, AttachmentsAndLogoFollowTheArchiveIntoAnotherDataFolder) {
    // The lengths are given because the PNG bytes contain zeros: without the 10, the array would
    // end before the first one.
    const QByteArray pdf = "%PDF-1.4\n", png = QByteArray("\x89PNG\r\n\x1a\n\0\0", 10),
                     jpg = QByteArray("\xff\xd8\xff\xe0", 4);
    // Taken now because attachments() follows the environment, which changes below. It is the
    // prefix of the absolute paths stored in the rows.
    const QString a = attachments();
    // The order is that of the SELECTs that read the paths back further down, since the two lists
    // are compared index by index. A new kind of attachment needs an entry here, a row in the SQL
    // and a branch in that query, all at the same position.
    const struct {
        const char* file;
        QByteArray bytes;
    } files[] = {{"chauffeurs/1/recto.jpg", jpg},   {"chauffeurs/1/verso.jpg", jpg},
                 {"chauffeurs/1/contrat.pdf", pdf}, {"chauffeurs/1/carte.pdf", pdf},
                 {"personnel/1/cin.pdf", pdf},      {"depenses/2025/facture.pdf", pdf},
                 {"depenses/2025/avoir.png", png},  {"centre/logo.png", png}};
    for (const auto& f : files) write_file(a + u'/' + QString::fromUtf8(f.file), f.bytes);
    // Raw rows, foreign keys aside: only the stored paths matter here.
    run_sql(
        bs::database_file(),
        QStringLiteral("INSERT INTO PERMIS_CONDUIRE (chauffeur_id, numero, actif, scan_recto, scan_verso) "
                       "VALUES (1, 'P1', 1, '%1/chauffeurs/1/recto.jpg', 'chauffeurs/1/verso.jpg');"
                       "INSERT INTO CONTRATS_CHAUFFEURS (chauffeur_id, type_contrat, date_debut, scan) "
                       "VALUES (1, 'CDI', '2025-01-01', '%1/chauffeurs/1/contrat.pdf');"
                       "INSERT INTO DOCUMENTS_CHAUFFEURS (chauffeur_id, type_document, chemin) "
                       "VALUES (1, 'Carte', 'chauffeurs/1/carte.pdf');"
                       "INSERT INTO DOCUMENTS_PERSONNEL (personnel_id, type_document, chemin) "
                       "VALUES (1, 'CIN', '%1/personnel/1/cin.pdf');"
                       "INSERT INTO DEPENSES (date_depense, montant, categorie_id, utilisateur_id, statut, "
                       "justificatif) "
                       "VALUES ('2025-01-01', 10, 1, 1, 'VALIDE', '%1/depenses/2025/facture.pdf'),"
                       "       ('2025-01-02', 12, 1, 1, 'VALIDE', 'depenses/2025/avoir.png');"
                       "UPDATE PARAMETRES SET valeur = '%1/centre/logo.png' WHERE cle = 'centre.logo';")
            .arg(a)
            .toUtf8()
            .constData());
    const QString archive = backup();
    // Outside both data folders, so that deleting the first one does not take the archive with it.
    const QString moved = sandbox_ + QStringLiteral("/archive.zip");
    ASSERT_TRUE(QFile::copy(archive, moved));

    // From here on data(), attachments() and the sessions work on folder B. The bootstrap gives it
    // a database of its own, into which the archive is then restored.
    qputenv("DARSOVA_DATA_DIR", (sandbox_ + QStringLiteral("/b")).toUtf8());
    db::bootstrap({}, false);
    // actor_ is a row of A's database; B needs a user of its own with both permissions.
    const Actor there = write([](db::Session& s) {
        return make_actor(s, {QStringLiteral("sauvegardes.creer"), QStringLiteral("sauvegardes.restaurer")},
                          QStringLiteral("ailleurs"));
    });
    // Gone before the restore, so a path still leading into A could not be opened and would not
    // pass by luck.
    ASSERT_TRUE(QDir(sandbox_ + QStringLiteral("/a")).removeRecursively());
    bs::restore_backup(there, moved);

    // Symbolic links are resolved because opened.path is compared with it as text.
    const QString b = QFileInfo(attachments()).canonicalFilePath();
    ASSERT_TRUE(b.startsWith(sandbox_ + QStringLiteral("/b/")));
    const auto stored = read([](db::Session& s) {
        std::vector<QString> out;
        s.each(
            "SELECT scan_recto FROM PERMIS_CONDUIRE UNION ALL SELECT scan_verso FROM PERMIS_CONDUIRE "
            "UNION ALL SELECT scan FROM CONTRATS_CHAUFFEURS UNION ALL SELECT chemin FROM "
            "DOCUMENTS_CHAUFFEURS "
            "UNION ALL SELECT chemin FROM DOCUMENTS_PERSONNEL UNION ALL SELECT justificatif FROM DEPENSES "
            "UNION ALL SELECT valeur FROM PARAMETRES WHERE cle = 'centre.logo'",
            [&](const db::Statement& st) { out.push_back(st.column_text(0)); });
        return out;
    });
    // Stops the test before the loop, which would otherwise read past the end of files if the
    // query gave more rows than the eight expected.
    ASSERT_EQ(stored.size(), std::size(files));
    for (std::size_t i = 0; i < stored.size(); ++i) {
        SCOPED_TRACE(stored[i].toStdString());
        // Five of the eight paths were stored under A's absolute path and must have lost that
        // prefix: '<A>/personnel/1/cin.pdf' comes back as 'personnel/1/cin.pdf'. The three already
        // relative must come back unchanged.
        EXPECT_EQ(stored[i], QString::fromUtf8(files[i].file)) << "kept relative to the attachments folder";
        const auto opened = db::openable_attachment(stored[i]);
        ASSERT_TRUE(opened.ok()) << opened.error_key.toStdString();
        EXPECT_EQ(opened.path, b + u'/' + QString::fromUtf8(files[i].file));
        EXPECT_EQ(read_file(opened.path), files[i].bytes);
    }
}

// A restore needs two permissions, its own and the one to create backups, because it makes a
// safety archive first. Each refusal must come before that archive, or the listing in state()
// would show a new file.
TEST_F(BackupRestoreTest, RefusalsBeforeAnythingIsReplaced) {
    const QString archive = backup();
    const Actor only_restore = write([](db::Session& s) {
        return make_actor(s, {QStringLiteral("sauvegardes.restaurer")}, QStringLiteral("restaure"));
    });
    const Actor only_create = write([](db::Session& s) {
        return make_actor(s, {QStringLiteral("sauvegardes.creer")}, QStringLiteral("cree"));
    });
    set(QStringLiteral("centre.nom"), QStringLiteral("Actuel"));
    // Taken after the two extra users and the setting are written, as these change the database
    // too.
    const auto before = state();
    // An empty permission means that the error carries none to check, as for the missing file.
    struct Case {
        const char* label;
        const Actor* actor;
        QString path;
        const char* key;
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
            // Records the failure and goes on to the next case, where FAIL would leave the whole
            // test.
            ADD_FAILURE() << "accepted";
        } catch (const BusinessError& e) {
            EXPECT_EQ(e.key(), QString::fromUtf8(c.key));
            // Both permission refusals have the same key; only this parameter tells which of the
            // two permissions was lacking.
            if (*c.permission) {
                EXPECT_EQ(e.param(QStringLiteral("permission")).text(), QString::fromUtf8(c.permission));
            }
        }
        EXPECT_EQ(state(), before);
    }
}

// A restore brings the archive's own kept sums (TOTAUX_*), which must be those of its rows: from
// an archive of this schema, made before later payments and cancellations, and from one made before
// the sums were kept at all (its rows changed meanwhile by hand), which the upgrade sums afresh.
TEST_F(BackupRestoreTest, RestoredKeptSumsAreThoseOfTheRestoredRows) {
    // Adds a valid payment and assigns its whole amount to one due. Amounts travel as text, so
    // 300.29 does not pass through a binary fraction on its way to the statement.
    const auto payment = [&](const char* receipt, const char* day, const char* amount, std::int64_t due) {
        write([&](db::Session& s) {
            s.exec(
                "INSERT INTO \"PAIEMENTS\" (numero_recu, date_paiement, montant, mode_paiement_id, "
                "utilisateur_id, statut) VALUES (?, ?, ?, (SELECT MIN(id) FROM \"MODES_PAIEMENT\"), ?, "
                "'VALIDE')",
                QString(receipt), QString(day), QString(amount), actor_.id);
            // last_insert_id is read before this statement runs and so names the payment. Triggers
            // fired by the payment do not disturb it: SQLite puts the value back when a trigger
            // ends.
            s.exec(
                "INSERT INTO \"AFFECTATIONS_PAIEMENTS\" (paiement_id, echeance_id, montant) VALUES (?, ?, ?)",
                s.last_insert_id(), due, QString(amount));
        });
    };
    // Creates a school year, a pupil and one due of 900, and gives the id of the due. Its
    // montant_paye already says 300.29, to agree with the payment R-1 made next.
    const std::int64_t due = write([&](db::Session& s) {
        s.exec(
            "INSERT INTO \"ANNEES_SCOLAIRES\" (libelle, date_debut, date_fin, statut, jour_echeance, "
            "frais_inscription) VALUES ('2024-2025', '2024-09-01', '2025-06-30', 'OUVERTE', 5, 0)");
        // Saved now, because after the next insert last_insert_id names the pupil.
        const std::int64_t year = s.last_insert_id();
        s.exec(
            "INSERT INTO \"ELEVES\" (code, nom, prenom, sexe, beneficie_transport, souffre_maladie, statut) "
            "VALUES ('EL-1', 'Alaoui', 'Sara', 'F', 0, 0, 'ACTIF')");
        s.exec(
            "INSERT INTO \"ECHEANCES\" (eleve_id, annee_id, mois, categorie, libelle, montant_initial, "
            "reduction, "
            "montant_net, montant_paye, date_limite, annulee) VALUES (?, ?, '2024-10', 'SCOLARITE', "
            "'Octobre', "
            "900, 0, 900, 300.29, '2024-10-05', 0)",
            s.last_insert_id(), year);
        return s.last_insert_id();
    });
    payment("R-1", "2024-10-02", "300.29", due);
    const QString archive = backup();

    // All that follows the archive must vanish with the restore: the payment R-2, the cancelled
    // R-1 and the cancelled due.
    payment("R-2", "2024-10-03", "100", due);
    write([&](db::Session& s) {
        s.exec("UPDATE \"PAIEMENTS\" SET statut = 'ANNULE' WHERE numero_recu = 'R-1'");
        s.exec("UPDATE \"ECHEANCES\" SET annulee = 1");
    });
    bs::restore_backup(actor_, archive);
    testing::kept_sums::expect_kept_sums_of_the_rows();
    // 300.29 in centimes, from R-1 alone: the archive holds it as valid and does not know R-2.
    EXPECT_EQ(read([](db::Session& s) {
                  return *s.scalar<long long>("SELECT montant_centimes FROM \"TOTAUX_PAIEMENTS_JOUR\"");
              }),
              30029);

    // The same archive as the schema before the kept sums stood: no such tables or triggers, and
    // its payment cancelled by hand after the fact.
    QString before_sums;
    {
        // Migrations in the order they are applied. The schema wanted is the one just before the
        // file that introduced the sums, so if that file stood at index 7, before_sums would be
        // the id at index 6. The search starts at 1 because index 0 has nothing before it.
        const auto chain =
            db::revisions(QDir(config::resource_dir()).filePath(QStringLiteral("database/migrations")));
        for (std::size_t i = 1; i < chain.size(); ++i)
            if (chain[i].path.endsWith(QStringLiteral("_kept_year_sums.sql"))) before_sums = chain[i - 1].id;
    }
    // Without a match the archive would be given an empty schema version, and the checks below
    // would speak about something else.
    ASSERT_FALSE(before_sums.isEmpty());
    QTemporaryDir scratch;
    const QString db_file = scratch.filePath(QStringLiteral("d.db"));
    write_file(db_file, read_entry(archive, "darsova.db"));
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(db_file).constData(), &raw), SQLITE_OK);
        std::string drops;
        sqlite3_stmt* st = nullptr;
        // Descending order puts 'trigger' before 'table'. The triggers sit on other tables, so
        // dropping the TOTAUX_ tables would not remove them, and the UPDATE of PAIEMENTS below
        // would then fire them against tables that are gone.
        sqlite3_prepare_v2(
            raw,
            "SELECT type, name FROM sqlite_master WHERE (type = 'trigger' AND sql LIKE '%TOTAUX_%') "
            "OR (type = 'table' AND name LIKE 'TOTAUX_%') ORDER BY type DESC",
            -1, &st, nullptr);
        // The statements are only collected here and run after this connection is closed: SQLite
        // refuses to drop a table while a query on the schema is still being read. The type column
        // doubles as the keyword, giving for instance DROP table "TOTAUX_ECHEANCES_MOIS".
        while (sqlite3_step(st) == SQLITE_ROW)
            drops += std::string("DROP ") + reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) +
                     " \"" + reinterpret_cast<const char*>(sqlite3_column_text(st, 1)) + "\";";
        sqlite3_finalize(st);
        sqlite3_close(raw);
        // Guards the pattern: had it matched no table, the archive would still hold its sums and
        // the upgrade would have nothing to prove.
        ASSERT_NE(drops.find("DROP table"), std::string::npos);
        // The payment is cancelled after the drops, when no trigger is left to follow it. The
        // version goes back with the schema, so that the restore runs the missing migrations.
        run_sql(db_file, (drops +
                          "UPDATE \"PAIEMENTS\" SET statut = 'ANNULE'; UPDATE alembic_version SET "
                          "version_num = '" +
                          before_sums.toStdString() + "';")
                             .c_str());
    }
    // Read after the last change to the file, since the digest below must be that of the bytes put
    // in the archive.
    const QByteArray bytes = read_file(db_file);
    auto manifest = Json::parse(read_entry(archive, "manifest.json").toStdString());
    manifest["sha256_db"] = sha_hex(bytes).toStdString();
    manifest["schema"] = before_sums.toStdString();
    edit_archive(archive,
                 {{"darsova.db", bytes}, {"manifest.json", QByteArray::fromStdString(manifest.dump(2))}});
    // An older schema does not make an archive unsound; the restore brings it up to date.
    ASSERT_TRUE(bs::verify_backup(archive).ok);

    bs::restore_backup(actor_, archive);
    EXPECT_EQ(db::current_revision(QStringLiteral("sqlite:///") + bs::database_file()), db::head_revision());
    testing::kept_sums::expect_kept_sums_of_the_rows();
    // The only payment in this archive is cancelled, so none may be counted; sums carried over
    // from before the change would give 1. COALESCE is there because SUM over no rows is NULL, and
    // the result is dereferenced.
    EXPECT_EQ(
        read([](db::Session& s) {
            return *s.scalar<long long>("SELECT COALESCE(SUM(paiements), 0) FROM \"TOTAUX_PAIEMENTS_JOUR\"");
        }),
        0);
    // The due of 900 in centimes. It is not cancelled in the archive, and cancelling the payment
    // leaves its net amount alone.
    EXPECT_EQ(read([](db::Session& s) {
                  return *s.scalar<long long>("SELECT SUM(net_centimes) FROM \"TOTAUX_ECHEANCES_MOIS\"");
              }),
              90000);
}

// The archive is altered consistently, in the database, its digest and the manifest's schema, so
// the unknown revision is the one reason left to refuse it.
TEST_F(BackupRestoreTest, ArchiveFromANewerSchemaIsRefusedBeforeAnythingIsTouched) {
    const QString archive = backup();
    // The archive of a newer program: same format, a schema revision this one does not know.
    QTemporaryDir scratch;
    const QString db_file = scratch.filePath(QStringLiteral("d.db"));
    write_file(db_file, read_entry(archive, "darsova.db"));
    run_sql(db_file, "UPDATE alembic_version SET version_num = '9999'");
    const QByteArray bytes = read_file(db_file);
    auto manifest = Json::parse(read_entry(archive, "manifest.json").toStdString());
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
    // The listing covers the backups folder, so a safety archive made before the schema was
    // checked would show here.
    EXPECT_EQ(state(), before);  // no safety backup either
    EXPECT_EQ(get(QStringLiteral("centre.nom")), QStringLiteral("Actuel"));
}

// Here the refusal comes late, after the safety archive is made and journalled. The live data must
// be unchanged all the same, apart from those two rows.
TEST_F(BackupRestoreTest, FailedCopyLeavesTheLiveDatabaseAndAttachmentsIntact) {
    const QString archive = backup();
    // A database with another page size cannot be copied into the live file in its journal mode:
    // the copy fails inside SQLite's own transaction.
    QTemporaryDir scratch;
    const QString db_file = scratch.filePath(QStringLiteral("d.db"));
    write_file(db_file, read_entry(archive, "darsova.db"));
    // The order counts: SQLite does not change the page size of a database in WAL mode, and the
    // new size takes effect when VACUUM rewrites the file.
    run_sql(db_file, "PRAGMA journal_mode = DELETE; PRAGMA page_size = 8192; VACUUM;");
    const QByteArray bytes = read_file(db_file);
    auto manifest = Json::parse(read_entry(archive, "manifest.json").toStdString());
    // Only the digest changes. The schema is still the current one, so the restore passes its
    // earlier checks and fails in the copy itself.
    manifest["sha256_db"] = sha_hex(bytes).toStdString();
    edit_archive(archive,
                 {{"darsova.db", bytes}, {"manifest.json", QByteArray::fromStdString(manifest.dump(2))}});
    ASSERT_TRUE(bs::verify_backup(archive).ok);

    set(QStringLiteral("centre.nom"), QStringLiteral("Actuel"));
    // Not in the archive, so it would be gone from this folder if the attachments had been swapped
    // despite the failed copy.
    write_file(attachments() + "/garde.txt", "garde");
    try {
        bs::restore_backup(actor_, archive);
        FAIL() << "accepted";
    } catch (const BusinessError& e) {
        EXPECT_EQ(e.key(), QStringLiteral("errors.restore_failed"));
        EXPECT_FALSE(e.param(QStringLiteral("detail")).text().isEmpty());
    }
    EXPECT_EQ(get(QStringLiteral("centre.nom")), QStringLiteral("Actuel"));
    EXPECT_EQ(read_file(attachments() + "/garde.txt"), QByteArray("garde"));
    EXPECT_EQ(journal("RESTAURATION_DEMANDEE").size(), 1u);  // the safety backup was committed first
    EXPECT_EQ(read([](db::Session& s) { return bs::list_backups(s); }).size(),
              2u);  // the archive and the safety one
    EXPECT_TRUE(QDir(data())
                    .entryList({QStringLiteral(".restauration*")}, QDir::AllEntries | QDir::Hidden)
                    .isEmpty());
}

// ---- stopped half-way --------------------------------------------------------------------------

// What a backup or a restore killed at various moments leaves, as the next start finds it.
class StoppedWorkTest : public BackupRestoreTest {
  protected:
    // A note of the pending files, as a writer leaves it when it is stopped; a second line once
    // the file's record was inserted.
    void note(const QString& token, const QString& target, const QString& second = {}) {
        // The note names the database it belongs to by a cleaned absolute path.
        const QString base = QDir::cleanPath(QFileInfo(bs::database_file()).absoluteFilePath());
        // Compact, so that the object stays on a single line: the second line of the note has a
        // meaning of its own.
        QByteArray text =
            QJsonDocument(QJsonObject{{"base", base}, {"cible", target}}).toJson(QJsonDocument::Compact);
        text += '\n';
        // Without this line the note says that the archive was begun but no record of it was
        // inserted.
        if (!second.isEmpty()) text += second.toUtf8() + '\n';
        write_file(QDir(data()).filePath("pending/" + token + ".pending"), text);
    }
    // Where an archive waits before it gets its final name: for backups/x.zip and token T,
    // backups/.x.zip.T.part. It lies in the target's own folder, so the last step is a mere
    // rename.
    static QString staged(const QString& target, const QString& token) {
        const QFileInfo t(target);
        return t.absoluteDir().filePath(u'.' + t.fileName() + u'.' + token + QStringLiteral(".part"));
    }
    // File names from the history, sorted like those of archives_on_disk so that the two lists can
    // be compared directly.
    QStringList listed_archives() {
        QStringList out;
        for (const auto& row : read([](db::Session& s) { return bs::list_backups(s); }))
            out << QFileInfo(row.chemin).fileName();
        out.sort();
        return out;
    }
    // Hidden files are included on purpose: staged archives begin with a dot and would otherwise
    // go unnoticed.
    QStringList archives_on_disk() {
        QStringList out = QDir(backups()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        out.sort();
        return out;
    }
};

// Sets up six leftovers side by side and runs one start over them. Only the archive whose record
// was committed may be completed; the others must go, even the one that is a whole, readable zip.
TEST_F(StoppedWorkTest, NextStartLeavesOnlyRecordedArchivesAndTheDataFolderAsItWas) {
    clock::FixedClock at(kT0);
    write_file(attachments() + "/centre/logo.png", "logo");
    const QString whole = backup();
    // Gives the second archive another name, 143102 instead of 143002.
    at.advance_secs(60);
    // Recorded and committed, stopped before its move into place.
    const QString committed = backup();
    const QString t1 = QStringLiteral("11111111111111111111111111111111");
    // The newest SAUVEGARDE entry is that of the archive just made. Its id and time go into the
    // note, by which the next start can find the record.
    const auto [id, stamp] = read([](db::Session& s) {
        const long long last =
            *s.scalar<long long>("SELECT MAX(id) FROM JOURNAL_AUDIT WHERE action = 'SAUVEGARDE'");
        return std::pair{last, *s.scalar<QString>("SELECT horodatage FROM JOURNAL_AUDIT WHERE id = ?", last)};
    });
    // Puts the finished archive back under its staged name, as if the process had stopped between
    // the commit and the rename.
    ASSERT_TRUE(QFile::rename(committed, staged(committed, t1)));
    // The size is read from the staged name, since the file has already been moved there.
    note(t1, committed,
         QStringLiteral("{\"journal\":%1,\"horodatage\":\"%2\",\"taille\":%3}")
             .arg(id)
             .arg(stamp)
             .arg(QFileInfo(staged(committed, t1)).size()));
    // Stopped while libzip was writing: its own temporary beside the staged one.
    const QString writing = QDir(backups()).filePath("darsova_auto_20250131_150000_000.zip");
    const QString t2 = QStringLiteral("22222222222222222222222222222222");
    // No second line: this archive had no record yet when the work stopped.
    note(t2, writing);
    write_file(staged(writing, t2), QByteArray());
    write_file(staged(writing, t2) + ".Xy12Ab", "PK half an archive");
    // Written, never recorded.
    const QString unrecorded = QDir(backups()).filePath("darsova_manuelle_20250131_150100_000.zip");
    const QString t3 = QStringLiteral("33333333333333333333333333333333");
    note(t3, unrecorded);
    // A complete copy of a good archive, so being readable cannot be what decides: without a
    // record it must be removed.
    ASSERT_TRUE(QFile::copy(whole, staged(unrecorded, t3)));
    // What a writer of before the notes left, under the archive's own name.
    write_file(QDir(backups()).filePath("darsova_manuelle_20250131_150200_000.zip.Ab12Cd"), "PK");
    // A restore stopped while unpacking, before the live database was touched.
    const QString working = QDir(data()).filePath(".restauration_Qw12Er");
    // The lock file is there but no process holds it. There is no etat file either, unlike in the
    // next test, where the copy into the live database had been made.
    write_file(working + "/verrou", QByteArray());
    write_file(working + "/contenu/darsova.db", read_entry(whole, "darsova.db"));
    write_file(working + "/contenu/attachments/centre/logo.png", "autre logo");

    // Both snapshots are taken before bootstrap, because cleaning up after a restore that never
    // reached the live database may change neither the rows nor the attachments.
    db::get_engine().dispose();
    const auto attachments_before = tree(attachments());
    const std::string database_before = dump_database();
    // Stands for the next start of the program: the recovery under test runs inside it.
    db::bootstrap({}, with_curriculum_);

    // Equality works both ways: no file without a row, and no row whose file is missing.
    EXPECT_EQ(archives_on_disk(), listed_archives());
    EXPECT_EQ(listed_archives(), (QStringList{QFileInfo(whole).fileName(), QFileInfo(committed).fileName()}));
    EXPECT_TRUE(bs::verify_backup(committed).ok);
    EXPECT_TRUE(QDir(QDir(data()).filePath("pending")).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(working));
    EXPECT_EQ(tree(attachments()), attachments_before);
    // The listing compares names alone, and the abandoned working folder held a logo of the same
    // name with other bytes.
    EXPECT_EQ(read_file(attachments() + "/centre/logo.png"), QByteArray("logo"));
    EXPECT_EQ(dump_database(), database_before);
}

// Stopped after the copy into the live database, before the attachments were swapped: the live
// database carries the working folder's mark, and the next start completes the restore.
TEST_F(StoppedWorkTest, RestoreStoppedAfterTheCopyIsCompletedAtTheNextStart) {
    write_file(attachments() + "/ancien.pdf", "ancien");
    const QString working = QDir(data()).filePath(".restauration_Zx98Cv");
    write_file(working + "/verrou", QByteArray());
    // marque is the number to be found in the live database's user_version, and precedent the
    // folder name under which the current attachments are set aside.
    write_file(working + "/etat",
               R"({"marque":424242,"precedent":"attachments_avant_restauration_20250131_150000"})");
    write_file(working + "/contenu/attachments/centre/logo.png", "logo restauré");
    db::get_engine().dispose();
    // The same number as in etat: this is how the next start knows that the copy went through and
    // that the restore must be finished, not dropped.
    run_sql(bs::database_file(), "PRAGMA user_version = 424242");

    db::bootstrap({}, with_curriculum_);

    EXPECT_EQ(tree(attachments()), (std::set<QString>{"centre", "centre/logo.png"}));
    EXPECT_EQ(read_file(data() + "/attachments_avant_restauration_20250131_150000/ancien.pdf"),
              QByteArray("ancien"));
    EXPECT_FALSE(QFileInfo::exists(working));
    // The mark is cleared along with the working folder, so a further start has nothing left to
    // complete.
    EXPECT_EQ(read([](db::Session& s) { return s.scalar<long long>("PRAGMA user_version"); }), 0);
}

// A working folder whose restore is still at work (another instance) is left alone.
TEST_F(StoppedWorkTest, WorkingFolderOfARunningRestoreIsLeftAlone) {
    // This object must stay alive during the call below: while it exists, its folder counts as in
    // use, although the recovery runs in the same process.
    db::RestoreWorkingFolder running(data());
    write_file(running.content() + "/darsova.db", "x");
    EXPECT_EQ(db::recover_interrupted_restores(bs::database_file()), 0);
    EXPECT_TRUE(QFileInfo::exists(running.content() + "/darsova.db"));
}

// Run by the test below as a process of its own, on the data folder it names: backups, and
// restores when asked, one after the other until the process is killed.
TEST_F(StoppedWorkTest, ChildBacksUpAndRestoresUntilKilled) {
    // An ordinary run of the whole suite reaches this test too and must skip it, as the loop below
    // has no end.
    const QByteArray folder = qgetenv("DARSOVA_TEST_KILLED_IN");
    if (folder.isEmpty()) GTEST_SKIP() << "run by KilledAtAnyMoment...";
    // Leaves the folder made by this process's own fixture for the one the parent test is
    // watching.
    qputenv("DARSOVA_DATA_DIR", folder);
    db::bootstrap({}, false);
    const bool restores = qgetenv("DARSOVA_TEST_KILLED_RESTORES") == "1";
    const Actor actor = write([](db::Session& s) {
        // The process id is part of the name because the children of successive rounds add their
        // users to the same database.
        return make_actor(s, {QStringLiteral("sauvegardes.creer"), QStringLiteral("sauvegardes.restaurer")},
                          QStringLiteral("enfant_") + QString::number(QCoreApplication::applicationPid()));
    });
    // Left only by the kill, or by an exception, which ends the process normally and which the
    // parent notices by its exit status.
    for (;;) {
        const QString archive = write([&](db::Session& s) { return bs::create_backup(s, actor).chemin; });
        // Restores the archive made a moment before. The actor is older than it, and so still
        // exists in the restored database for the next turn.
        if (restores) bs::restore_backup(actor, archive);
    }
}

// A real kill -9 at moments spread over the work, then the next start.
TEST_F(StoppedWorkTest, KilledAtAnyMomentTheNextStartLeavesOnlyWholeArchivesAndAWholeDataFolder) {
    write_file(attachments() + "/centre/logo.png", QByteArray(200000, 'l'));
    write_file(attachments() + "/depenses/2025/facture.pdf", QByteArray(300000, 'f'));
    // Backups leave the attachments alone, and the restores put back the same two files, so this
    // listing must hold after each round.
    const auto attachments_tree = tree(attachments());
    // The path of the running test program, from Linux's /proc; it is started again with a filter
    // that selects the child test alone.
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    for (int round = 0; round < 8; ++round) {
        // Rounds 0, 2, 4 and 6 make backups only; rounds 1, 3, 5 and 7 restore as well.
        const bool restores = round % 2 == 1;
        SCOPED_TRACE(round);
        // An earlier round with restores can leave sound archives that the restored history does
        // not list. They are noted here so that a later round of backups is not blamed for them.
        const QStringList earlier = archives_on_disk();
        // Closes this process's connections before the child works on the same database file.
        db::get_engine().dispose();
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DARSOVA_TEST_KILLED_IN"), data());
        env.insert(QStringLiteral("DARSOVA_TEST_KILLED_RESTORES"), restores ? "1" : "0");
        // The child's fixture makes temporary folders of its own, which a killed process never
        // removes: they go into the sandbox, which this test removes.
        const QString child_tmp = sandbox_ + QStringLiteral("/child-tmp");
        ASSERT_TRUE(QDir().mkpath(child_tmp));
        env.insert(QStringLiteral("TMPDIR"), child_tmp);
        child.setProcessEnvironment(env);
        child.start(self,
                    {QStringLiteral("--gtest_filter=StoppedWorkTest.ChildBacksUpAndRestoresUntilKilled")});
        ASSERT_TRUE(child.waitForStarted());
        // Between 500 and 1299 ms, since bounded(800) gives 0 to 799.
        QThread::msleep(static_cast<unsigned long>(500 + QRandomGenerator::global()->bounded(800)));
        child.kill();  // SIGKILL
        child.waitForFinished();
        // Proves that the child was still at work when killed. Had it skipped the test or failed,
        // it would have ended by itself with a normal exit, and the round would show nothing.
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAllStandardOutput().toStdString();

        db::bootstrap({}, false);
        EXPECT_TRUE(QDir(QDir(data()).filePath("pending")).isEmpty());
        EXPECT_TRUE(QDir(data())
                        .entryList({QStringLiteral(".restauration*")}, QDir::AllEntries | QDir::Hidden)
                        .isEmpty());
        for (const QString& name : archives_on_disk()) {
            // A staged file begins with a dot and ends in .part, and the temporaries libzip leaves
            // have a random suffix after the name; neither passes.
            EXPECT_TRUE(name.endsWith(QStringLiteral(".zip")) && !name.startsWith(u'.'))
                << name.toStdString();
            EXPECT_TRUE(bs::verify_backup(QDir(backups()).filePath(name)).ok) << name.toStdString();
        }
        // Only backups, no restore: every archive the round left is one that the history lists.
        // (A restore brings back the history of its archive, which never lists the later ones.)
        if (!restores) {
            for (const QString& name : archives_on_disk()) {
                if (!earlier.contains(name)) {
                    EXPECT_TRUE(listed_archives().contains(name)) << name.toStdString();
                }
            }
        }
        EXPECT_EQ(tree(attachments()), attachments_tree);
        // Zero means that no half-finished restore is still marked in the live database.
        EXPECT_EQ(read([](db::Session& s) { return s.scalar<long long>("PRAGMA user_version"); }), 0);
        EXPECT_EQ(read([](db::Session& s) { return s.scalar<QString>("PRAGMA integrity_check"); }), "ok");
    }
}

// ---- hostile archives ----------------------------------------------------------------------------

TEST_F(BackupRestoreTest, HostileEntriesAreRefusedAndNothingIsWritten) {
    const QString genuine = backup();
    const QString absolute = sandbox_ + QStringLiteral("/absolu.txt");
    // The Unix mode of a symbolic link; for such an entry the content is the path the link points
    // to.
    constexpr std::uint32_t kLink = S_IFLNK | 0777;
    struct Case {
        const char* label;
        std::vector<Entry> extra;
    };
    // The data folder is a/b/data in the sandbox, so four steps up from its attachments folder
    // pass data, b and a and end in the sandbox itself, where state() would list evasion.txt. The
    // absolute path also points there. The two entries with a link try the same without any ".."
    // in their names.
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
        // QFile::copy does not overwrite, so the archive of the case before must go first.
        QFile::remove(archive);
        ASSERT_TRUE(QFile::copy(genuine, archive));
        edit_archive(archive, {}, c.extra);
        // Taken once the altered archive is in place, as it lies in the sandbox and is part of the
        // listing.
        const auto before = state();

        const auto verified = bs::verify_backup(archive);
        EXPECT_FALSE(verified.ok);
        // The check reports the reason in its result, while the restore below throws; both must
        // give the same key.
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
    io::zip_archive::Limits small;
    // Just above the largest genuine entry: with a database of 400,000 bytes the limit is 401,024,
    // and the added entry, four times the limit, unpacks to 1,604,096.
    small.max_entry_bytes = static_cast<std::uint64_t>(read_entry(archive, "darsova.db").size()) + 1024;
    bs::set_extraction_limits_for_tests(small);
    // The genuine archive still fits under the lowered limit, so the refusal below is due to the
    // added entry alone.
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
    // Accented letters, inner spaces, a leading dot and the final slash of a folder are accepted.
    // Refused are empty, "." and ".." parts, absolute paths, backslashes, control characters and
    // what Windows reads in its own way: a colon anywhere, a final dot or space, and device names
    // in either case, with or without an extension.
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
        EXPECT_EQ(io::zip_archive::is_safe_entry_name(QString::fromUtf8(c.name)), c.safe);
    }
}

TEST(BackupEntryNames, UnpackingStaysInsideTheFolderAndHonoursTheTotalLimit) {
    QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("a.zip"));
    // The name ending in a slash is a folder entry; it must be created although it holds nothing.
    make_archive(archive, {{"a/b.txt", "bonjour"}, {"a/vide/", ""}, {"c.bin", QByteArray(3000, 'c')}});
    const QString out = dir.filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    io::zip_archive::Reader reader(archive);
    // The empty braces stand for the default limits, far above these few bytes.
    reader.extract_all(out, {});
    EXPECT_EQ(tree(out), (std::set<QString>{"a", "a/b.txt", "a/vide", "c.bin"}));
    EXPECT_EQ(read_file(out + "/a/b.txt"), QByteArray("bonjour"));

    io::zip_archive::Limits tight;
    // 7 bytes of "bonjour" and 3000 of c.bin: no entry exceeds the limit alone, so it is their sum
    // that is refused.
    tight.max_total_bytes = 3000;  // 3007 bytes in all
    const QString out2 = dir.filePath(QStringLiteral("out2"));
    QDir().mkpath(out2);
    EXPECT_THROW(reader.extract_all(out2, tight), io::zip_archive::UnsafeEntry);
    // a/b.txt would have fitted by itself, yet it is not there either: a refused archive leaves no
    // partial content behind.
    EXPECT_TRUE(QDir(out2).isEmpty());
}

}  // namespace
}  // namespace darsova
