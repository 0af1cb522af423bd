// End handlers follow the transaction: committed, rolled back, dropped, or undone with the joined
// scope they were registered in.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "darsova/database/engine.h"
#include "support/test_database.h"

namespace darsova {
namespace {

using Events = std::vector<std::string>;

// Checks when handlers registered with on_end run, in which order and with which outcome. note
// builds handlers that append "name:commit" or "name:rollback" to events, and count reads the
// table in a later scope, so a test can compare what the handlers were told with what was really
// stored. Handlers of one transaction run in reverse order of registration.
class SessionEndTest : public testing::BareEngineTest {
  protected:
    // A handler that records its name and the outcome it saw.
    std::function<void(bool)> note(const std::string& name) {
        return
            [this, name](bool committed) { events.push_back(name + (committed ? ":commit" : ":rollback")); };
    }
    long long count() {
        // COUNT(*) gives one row even on an empty table, so the optional can be dereferenced.
        return *db::session_scope(
            db::Read, [](db::Session& s) { return s.scalar<long long>("SELECT COUNT(*) FROM t"); });
    }
    Events events;
};

TEST_F(SessionEndTest, HandlersRunOnceWithTheTransactionsOutcome) {
    db::session_scope(db::Write, [&](db::Session& s) {
        s.exec("INSERT INTO t (v) VALUES (1)");
        s.on_end(note("a"));
        s.on_end(note("b"));
        EXPECT_TRUE(events.empty());  // nothing before the end
    });
    // b was registered last and runs first.
    EXPECT_EQ(events, (Events{"b:commit", "a:commit"}));

    events.clear();
    EXPECT_THROW(db::session_scope(db::Write,
                                   [&](db::Session& s) {
                                       s.exec("INSERT INTO t (v) VALUES (2)");
                                       s.on_end(note("c"));
                                       throw std::runtime_error("refused");
                                   }),
                 std::runtime_error);
    EXPECT_EQ(events, (Events{"c:rollback"}));
    // The one row is from the first scope; the second insert was rolled back.
    EXPECT_EQ(count(), 1);
}

TEST_F(SessionEndTest, AFailedCommitRunsTheHandlersAsRolledBack) {
    // The deferred check fails at COMMIT: the transaction does not persist, nor may its files.
    EXPECT_THROW(db::session_scope(db::Write,
                                   [&](db::Session& s) {
                                       // Deferral lets the insert of 42, which has no parent in t,
                                       // succeed until COMMIT. Without it the insert itself would
                                       // throw and the handler would never be registered.
                                       s.exec("PRAGMA defer_foreign_keys = ON");
                                       s.exec("CREATE TABLE IF NOT EXISTS child (p INTEGER REFERENCES t(v))");
                                       s.exec("INSERT INTO child (p) VALUES (42)");
                                       s.on_end(note("file"));
                                   }),
                 std::exception);
    EXPECT_EQ(events, (Events{"file:rollback"}));
}

TEST_F(SessionEndTest, AJoinedScopeThatFailsUndoesOnlyItsOwnHandlers) {
    db::session_scope(db::Write, [&](db::Session& s) {
        s.on_end(note("outer"));
        // The exception is caught inside the outer body, so the outer transaction can still
        // commit.
        try {
            db::session_scope(db::Write, [&](db::Session& inner) {
                inner.exec("INSERT INTO t (v) VALUES (7)");
                inner.on_end(note("inner"));
                throw std::runtime_error("inner refused");
            });
        } catch (const std::runtime_error&) {
        }
        // The inner handler has already run here, when its scope failed and not at the outer end.
        EXPECT_EQ(events, (Events{"inner:rollback"}));
        // A joined scope that succeeds leaves its handler to the outer commit, where kept,
        // registered after outer, runs before it.
        db::session_scope(db::Write, [&](db::Session& inner) { inner.on_end(note("kept")); });
    });
    EXPECT_EQ(events, (Events{"inner:rollback", "kept:commit", "outer:commit"}));
    // The only insert was the inner scope's, undone with it.
    EXPECT_EQ(count(), 0);
}

TEST_F(SessionEndTest, ADroppedSessionRollsBackItsHandlers) {
    {
        // Nothing calls commit, so destroying the session at the end of the block is what rolls
        // back.
        auto s = db::new_session(db::Write);
        s->exec("INSERT INTO t (v) VALUES (3)");
        s->on_end(note("dropped"));
    }
    EXPECT_EQ(events, (Events{"dropped:rollback"}));
    EXPECT_EQ(count(), 0);
}

TEST_F(SessionEndTest, AFailingCommitHandlerIsReportedAfterTheOthersRanAndTheDataStays) {
    EXPECT_THROW(db::session_scope(db::Write,
                                   [&](db::Session& s) {
                                       s.exec("INSERT INTO t (v) VALUES (5)");
                                       s.on_end(note("first"));
                                       // Registered last, so it throws first; "first" must still
                                       // run before the error reaches the caller.
                                       s.on_end([](bool) { throw std::runtime_error("cannot rename"); });
                                   }),
                 std::runtime_error);
    EXPECT_EQ(events, (Events{"first:commit"}));
    // Handlers run after COMMIT, so the error cannot take the row back.
    EXPECT_EQ(count(), 1);
}

}  // namespace
}  // namespace darsova
