/*
 * Exercises the engine's sessions, the schema upgrade and the folder settings against real SQLite
 * files in temporary folders. The session tests write through `session_scope` and then look from a
 * second session or a separate `db::Connection`, so they see what was committed and which locks
 * are held. The migration tests start from an empty folder or from a file built at the first
 * revision, run the upgrade and read the file back. The engine and the environment variables
 * belong to the whole process, so tests that switch the engine or start it with `bootstrap` end by
 * disposing of it.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <thread>
#include <vector>

#include "darsova/config.h"
#include "darsova/database/bootstrap.h"
#include "darsova/database/engine.h"
#include "darsova/database/migrate.h"
#include "darsova/database/text_pool.h"
#include "darsova/foundation/errors.h"
#include "darsova/foundation/progress.h"
#include "support/test_database.h"

namespace darsova {
namespace {

// The base fixture supplies the engine and the table `t`, whose column `v` refuses a value it
// already holds; the tests pick their numbers with that in mind.
class EngineTest : public testing::BareEngineTest {
  protected:
    // Runs in a read session of its own, so it counts committed rows only. COUNT(*) gives a row
    // even for an empty table, which is why the result is dereferenced unchecked.
    long long count() {
        return db::session_scope(
            db::Read, [](db::Session& s) { return *s.scalar<long long>("SELECT COUNT(*) FROM t"); });
    }
};

TEST_F(EngineTest, ConnectionsCarryThePragmas) {
    db::session_scope(db::Read, [](db::Session& s) {
        EXPECT_EQ(s.scalar<QString>("PRAGMA journal_mode"), QString("wal"));
        // SQLite keeps this setting per connection, not in the file, so each connection that is
        // opened has to be given it.
        EXPECT_EQ(s.scalar<long long>("PRAGMA foreign_keys"), 1);
        EXPECT_EQ(s.scalar<long long>("PRAGMA synchronous"), 2);  // FULL: a commit is on the disk
        // The 5,000 ms busy time-out, now the fair wait's patience for a lock that one
        // transaction keeps (the busy_timeout pragma reads 0 with a handler of our own).
        EXPECT_EQ(s.connection().lock_patience().without_progress, std::chrono::milliseconds(5000));
        // A negative cache size is in KiB, a positive one in pages: 24 * 1024 = 24576.
        EXPECT_EQ(s.scalar<long long>("PRAGMA cache_size"), -24576);  // 24 MB
    });
}

// The counter is compared for equality only: a different value means that something was committed,
// and neither the size nor the direction of the step is promised.
TEST_F(EngineTest, TheChangeCounterMovesWithEveryCommitAndOnlyThen) {
    auto& engine = db::get_engine();
    const long long start = engine.data_version();
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(engine.data_version(), start) << "a read changes nothing";
    EXPECT_THROW(db::session_scope(db::Write,
                                   [](db::Session& s) {
                                       s.exec("INSERT INTO t (v) VALUES (1)");
                                       // Thrown after the insert has succeeded, so there is a real
                                       // change for the rollback to undo.
                                       throw std::runtime_error("rolled back");
                                   }),
                 std::runtime_error);
    EXPECT_EQ(engine.data_version(), start) << "a rolled back write changes nothing";
    db::session_scope(db::Write, [](db::Session& s) { s.exec("INSERT INTO t (v) VALUES (1)"); });
    const long long after = engine.data_version();
    EXPECT_NE(after, start);
    EXPECT_EQ(engine.data_version(), after) << "moved once per commit, not per call";
    // A commit from a connection outside the pool (another program on the same file) counts too.
    db::Connection other(engine.path());
    // Value 2, because 1 is already committed and a repeat would be refused.
    other.exec("INSERT INTO t (v) VALUES (2)");
    EXPECT_NE(engine.data_version(), after);
}

TEST_F(EngineTest, SessionsOnSeveralThreadsAtOnceEachHaveTheirOwnConnection) {
    // Readers on their own threads while this thread writes: none waits for another's
    // connection, and every connection goes back to the one pool.
    db::session_scope(db::Write, [](db::Session& s) { s.exec("INSERT INTO t (v) VALUES (1)"); });
    // The first row is committed before any reader starts, so each count is at least 1 from the
    // first round on, however the threads interleave: 4 readers * 50 rounds = 200.
    std::vector<std::thread> readers;
    std::atomic<int> seen{0};
    for (int i = 0; i < 4; ++i)
        readers.emplace_back([&] {
            for (int round = 0; round < 50; ++round) seen += count() >= 1 ? 1 : 0;
        });
    // Values 2 to 51 make 50 separate transactions; with the first row the table ends at 51.
    for (int v = 2; v < 52; ++v)
        db::session_scope(db::Write, [v](db::Session& s) { s.exec("INSERT INTO t (v) VALUES (?)", v); });
    // The readers use `seen` and the fixture by reference, so they must have ended before the
    // total is read and the test returns.
    for (auto& t : readers) t.join();
    EXPECT_EQ(seen.load(), 200);
    EXPECT_EQ(count(), 51);
}

TEST_F(EngineTest, TextPoolReadsEachDistinctTextOnce) {
    db::session_scope(db::Read, [](db::Session& s) {
        db::TextPool pool;
        auto st = s.prepare(std::string(
            "SELECT column1 FROM (VALUES ('Mathématiques'), ('رياضيات'), ('Mathématiques'), (NULL), "
            "('Math'))"));
        // Copying a QString shares its buffer, so the pointers compared below stay the pool's own
        // even when the vector grows.
        std::vector<QString> read;
        while (st.step()) read.push_back(pool.text(st, 0));
        ASSERT_EQ(read.size(), 5u);
        EXPECT_EQ(read[0], QStringLiteral("Mathématiques"));
        EXPECT_EQ(read[1], QStringLiteral("رياضيات"));
        EXPECT_EQ(read[2], read[0]);
        // `constData` never detaches a shared string; `data` on a non-const string could copy it
        // first and make the addresses differ.
        EXPECT_EQ(read[2].constData(), read[0].constData());  // one string, shared
        EXPECT_TRUE(read[3].isEmpty());                       // NULL reads as the empty text
        EXPECT_EQ(read[4], QStringLiteral("Math"));           // a prefix is another text
    });
}

TEST_F(EngineTest, BusinessErrorRollsBackAndReachesTheCaller) {
    EXPECT_THROW(db::session_scope(db::Write,
                                   [](db::Session& s) {
                                       s.exec("INSERT INTO t (v) VALUES (1)");
                                       throw darsova::BusinessError("errors.group_full");
                                   }),
                 darsova::BusinessError);
    EXPECT_EQ(count(), 0);
    // The same value again: it goes in only if the rolled back row is really gone and the failed
    // session left no transaction open.
    db::session_scope(db::Write, [](db::Session& s) { s.exec("INSERT INTO t (v) VALUES (1)"); });
    EXPECT_EQ(count(), 1);
}

// By default SQLite undoes only the statement that broke the constraint and keeps the transaction
// open. That the first 7 disappears too is therefore the work of `session_scope`, which rolls back
// when the exception leaves the body.
TEST_F(EngineTest, ConstraintFailureRollsBackTheWholeTransaction) {
    EXPECT_THROW(db::session_scope(db::Write,
                                   [](db::Session& s) {
                                       s.exec("INSERT INTO t (v) VALUES (7)");
                                       s.exec("INSERT INTO t (v) VALUES (7)");
                                   }),
                 db::DatabaseError);
    EXPECT_EQ(count(), 0);
}

// A read session is not read-only: `is_write` is false, yet the insert is accepted and committed
// when the scope ends.
TEST_F(EngineTest, ReadSessionCommitsWhatItAdded) {
    db::session_scope(db::Read, [](db::Session& s) {
        EXPECT_FALSE(s.is_write());
        s.exec("INSERT INTO t (v) VALUES (2)");
    });
    EXPECT_EQ(count(), 1);
}

TEST_F(EngineTest, ScopeWithoutStatementBeginsNothing) {
    // The transaction begins with the first statement, not with the scope, so the body still finds
    // none open.
    db::session_scope(db::Write, [](db::Session& s) { EXPECT_FALSE(s.in_transaction()); });
    // Another connection can take the write lock at once: nothing was left open.
    db::Connection other(data_->db_path());
    // BEGIN IMMEDIATE asks for the write lock straight away, where a plain BEGIN would succeed
    // even with the lock taken.
    other.exec("BEGIN IMMEDIATE");
    other.exec("ROLLBACK");
}

TEST_F(EngineTest, WriteSessionHoldsTheLockFromItsFirstStatement) {
    db::session_scope(db::Write, [&](db::Session& s) {
        // A mere SELECT on purpose: under a deferred transaction it would take no write lock, so
        // the refusal below shows that a write session claims the lock before it writes anything.
        s.scalar<long long>("SELECT COUNT(*) FROM t");
        db::Connection other(data_->db_path());
        // Setting the time-out to 0 removes the connection's busy handler, so the attempt fails at
        // once instead of waiting for a lock that this same thread holds.
        other.exec("PRAGMA busy_timeout=0");
        EXPECT_THROW(other.exec("BEGIN IMMEDIATE"), db::DatabaseError);
    });
}

TEST_F(EngineTest, InitEngineAgainSwitchesEveryLaterSession) {
    testing::TempDataDir second;
    db::init_engine(second.url());
    db::session_scope(db::Write, [](db::Session& s) { s.exec("CREATE TABLE u (x INTEGER)"); });
    EXPECT_EQ(db::get_engine().path(), second.db_path());
    EXPECT_TRUE(QFile::exists(second.db_path()));
    // The engine now points into `second`, so its connections are closed before that folder's
    // object goes out of scope.
    db::get_engine().dispose();
}

// ---- migrations -------------------------------------------------------------------------------

QString version(const QString& path) {
    db::Connection c(path);
    auto st = c.prepare("SELECT version_num FROM alembic_version");
    return st.step() ? st.column_text(0) : QString();
}

// A database file left at the program's first revision, with `rows` (statements) added to it.
void at_first_revision(const QString& path, const std::vector<std::string>& rows = {}) {
    const auto chain = db::revisions(QDir(config::resource_dir()).filePath("database/migrations"));
    // With a single script there would be nothing left to upgrade, and the tests built on this
    // would prove nothing.
    ASSERT_GE(chain.size(), 2u);
    db::Connection c(path);
    QFile f(chain.front().path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    c.exec("BEGIN");
    c.exec(QString::fromUtf8(f.readAll()).toStdString());
    c.exec("CREATE TABLE alembic_version (version_num VARCHAR(32) NOT NULL PRIMARY KEY)");
    c.exec(("INSERT INTO alembic_version VALUES ('" + chain.front().id + "')").toStdString());
    for (const auto& row : rows) c.exec(row);
    c.exec("COMMIT");
}

TEST(Migrations, EmptyFolderGivesTheNewestRevisionOnce) {
    testing::TempDataDir data;
    db::bootstrap();
    EXPECT_EQ(version(data.db_path()), db::head_revision());
    db::Connection c(data.db_path());
    auto st = c.prepare("SELECT COUNT(*) FROM alembic_version");
    ASSERT_TRUE(st.step());
    // One row however many scripts ran: each revision takes the place of the one before.
    EXPECT_EQ(st.column_int64(0), 1);
    for (const char* sub : config::SUBFOLDERS) EXPECT_TRUE(QDir(data.path()).exists(sub)) << sub;
    db::get_engine().dispose();
}

TEST(Migrations, UnknownRevisionIsRefusedAndLeftUntouched) {
    testing::TempDataDir data;
    db::upgrade_to_head();
    {
        // The inner block closes this connection before the upgrade opens the file.
        db::Connection c(data.db_path());
        c.exec("UPDATE alembic_version SET version_num = '9999'");
    }
    EXPECT_THROW(db::upgrade_to_head(), db::MigrationError);
    EXPECT_EQ(version(data.db_path()), "9999");
}

// Scripts are told apart by their number alone: two of one number are refused, not run in turn.
TEST(Migrations, TwoScriptsOfOneNumberAreRefused) {
    testing::TempDataDir data;
    const QString dir = QDir(data.path()).filePath("scripts");
    ASSERT_TRUE(QDir().mkpath(dir));
    const auto script = [&](const char* name) {
        QFile f(QDir(dir).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file is flushed and closed when `f` leaves the lambda, before the folder is listed.
        f.write("SELECT 1;");
    };
    script("0001_first.sql");
    script("0002_second.sql");
    EXPECT_EQ(db::revisions(dir).size(), 2u);
    script("0002_another.sql");
    EXPECT_THROW(db::revisions(dir), db::MigrationError);
    // The program's own scripts have a number each.
    EXPECT_NO_THROW(db::revisions(QDir(config::resource_dir()).filePath("database/migrations")));
}

TEST(Migrations, OlderRevisionUpgradesInPlaceKeepingItsRows) {
    testing::TempDataDir data;
    at_first_revision(data.db_path(),
                      {"INSERT INTO \"PARAMETRES\" (cle, valeur) VALUES ('centre.nom', 'Centre Nour')"});
    if (HasFatalFailure()) return;
    db::upgrade_to_head();
    EXPECT_EQ(version(data.db_path()), db::head_revision());
    db::Connection c(data.db_path());
    auto st = c.prepare("SELECT valeur FROM \"PARAMETRES\" WHERE cle = 'centre.nom'");
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.column_text(0), "Centre Nour");
}

// A start that upgrades the file tells how many scripts it ran of those it had to run (its window
// shows it); one already at the head tells nothing.
TEST(Migrations, AnUpgradeTellsItsProgressOfTheScriptsItRuns) {
    testing::TempDataDir data;
    at_first_revision(data.db_path());
    if (HasFatalFailure()) return;
    const auto scripts = static_cast<std::int64_t>(
        db::revisions(QDir(config::resource_dir()).filePath("database/migrations")).size());
    progress::Progress upgrading;
    {
        const progress::ProgressScope scope(upgrading);
        db::upgrade_to_head();
    }
    // The first script is already in the file, so it is not counted: with five scripts the total
    // would be four.
    EXPECT_EQ(upgrading.total(), scripts - 1);
    EXPECT_EQ(upgrading.done(), scripts - 1);

    progress::Progress at_head;
    {
        const progress::ProgressScope scope(at_head);
        db::upgrade_to_head();
    }
    EXPECT_EQ(at_head.total(), 0);
}

// The start-up's first session runs on the connection that upgraded the file, which has read the
// new schema; it is set up as every connection of the engine, foreign keys enforced.
TEST(Migrations, TheFirstSessionAfterAStartUpgradingTheFileSeesTheNewSchemaWithThePragmas) {
    testing::TempDataDir data;
    at_first_revision(data.db_path());
    if (HasFatalFailure()) return;
    // This temporary connection is closed at once and serves to learn the latest serial. The next
    // one opened gets that number plus one, so nothing else may open a connection between here and
    // the check, and `bootstrap` may open just one.
    const int opened_before = db::Connection(data.db_path()).serial();
    db::bootstrap();
    db::session_scope(db::Write, [&](db::Session& s) {
        EXPECT_EQ(s.connection().serial(), opened_before + 1) << "the upgrading connection, kept";
        EXPECT_EQ(s.scalar<QString>("SELECT version_num FROM alembic_version"), db::head_revision());
        // A table that a later script than the first makes, read on that connection.
        EXPECT_TRUE(s.scalar<long long>("SELECT COUNT(*) FROM \"TOTAUX_PAIEMENTS_JOUR\"").has_value());
        EXPECT_EQ(s.scalar<QString>("PRAGMA journal_mode"), QString("wal"));
        EXPECT_EQ(s.scalar<long long>("PRAGMA foreign_keys"), 1);
        EXPECT_EQ(s.scalar<long long>("PRAGMA synchronous"), 2);
        EXPECT_EQ(s.scalar<long long>("PRAGMA cache_size"), -24576);
        // No cycle has this id, so the row is refused if foreign keys are enforced on this
        // connection. EXPECT_THROW catches the error inside the body, so the scope itself ends
        // normally.
        EXPECT_THROW(s.exec("INSERT INTO \"NIVEAUX\" (cycle_id, code, libelle_fr, libelle_ar, ordre, actif, "
                            "created_at, updated_at) VALUES (987654, 'X', 'x', 'x', 0, 1, '', '')"),
                     db::DatabaseError);
    });
    db::get_engine().dispose();
}

TEST(Migrations, PercentSignsInPathsReachTheRunnerIntact) {
    testing::TempDataDir data;
    const QString dir = QDir(data.path()).filePath("a%20b%");
    ASSERT_TRUE(QDir().mkpath(dir));
    const QString url = "sqlite:///" + dir + "/x%.db";
    // The configuration doubles each percent sign, `%20` becoming `%%20`, and the file must still
    // appear under the single-percent name: nothing is decoded to a space on the way.
    EXPECT_TRUE(db::migration_config(url).url.contains("%%20"));
    db::upgrade_to_head(url);
    EXPECT_EQ(version(dir + "/x%.db"), db::head_revision());
}

// ---- configuration ----------------------------------------------------------------------------

TEST(Config, DataDirComesFromTheEnvironmentUnchanged) {
    testing::TempDataDir data;
    const QString nested = QDir(data.path()).filePath("new/folder");
    qputenv("DARSOVA_DATA_DIR", nested.toUtf8());
    EXPECT_EQ(config::data_dir(), nested);  // no "Darsova" added below it
    for (const char* sub : config::SUBFOLDERS) EXPECT_TRUE(QDir(nested).exists(sub));
    QDir(nested).rmdir("logs");
    // Called for its effect alone: each call makes the missing subfolders again, not just the
    // first.
    config::data_dir();
    EXPECT_TRUE(QDir(nested).exists("logs")) << "recreated at the next call";
    EXPECT_EQ(config::database_url(), "sqlite:///" + nested + "/darsova.db");
}

TEST(Config, EmptyDataDirFallsBackToLocalAppData) {
    testing::TempDataDir data;
    const QByteArray old = qgetenv("LOCALAPPDATA");
    // An empty value counts as not set; here the program's own folder name is added below the
    // base.
    qputenv("DARSOVA_DATA_DIR", "");
    qputenv("LOCALAPPDATA", data.path().toUtf8());
    EXPECT_EQ(config::data_dir(), QDir(data.path()).filePath("Darsova"));
    // The check above is an EXPECT, so a failure still reaches this restoring step. An old value
    // that was empty or absent is put back as absent.
    if (old.isEmpty())
        qunsetenv("LOCALAPPDATA");
    else
        qputenv("LOCALAPPDATA", old);
}

TEST(Config, ResourceFolderHoldsTheMigrations) {
    EXPECT_TRUE(QDir(config::resource_dir()).exists("database/migrations"));
    EXPECT_TRUE(QDir(config::resource_dir()).exists("i18n"));
}

}  // namespace
}  // namespace darsova
