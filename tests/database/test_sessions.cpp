// Sessions and statements: nesting on one thread, statements in use, connections that fail to
// open.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <functional>
#include <stdexcept>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/foundation/errors.h"
#include "support/test_database.h"

namespace darsova {
namespace {

using Rows = std::vector<long long>;

// Exercises sessions on a single thread: the same SQL used twice at once, scopes opened inside
// other scopes, and files that cannot be opened as a database. A scope opened inside a write scope
// joins its transaction: its failure undoes its own rows, and only the outermost scope commits.
// Most tests write through session_scope and then compare rows(), which has to be called after the
// write scope has ended, since inside it the read would also see uncommitted rows.
class SessionTest : public testing::BareEngineTest {
  protected:
    // The committed rows, as a later session sees them.
    Rows rows() {
        return db::session_scope(db::Read, [](db::Session& s) {
            Rows out;
            s.each("SELECT v FROM t ORDER BY v",
                   [&](const db::Statement& r) { out.push_back(r.get<long long>(0)); });
            return out;
        });
    }
};

// ---- statements in use -------------------------------------------------------------------------

TEST_F(SessionTest, SameSqlInsideEachRunsOnItsOwnStatement) {
    db::session_scope(db::Write, [](db::Session& s) { s.exec("INSERT INTO t (v) VALUES (1), (2), (3)"); });
    // Both loops pass this same text, the case in which a statement kept by its SQL could be
    // handed out while still in use.
    const std::string sql = "SELECT v FROM t WHERE v >= ? ORDER BY v";
    Rows outer, inner_sums;
    db::session_scope(db::Read, [&](db::Session& s) {
        s.each(
            sql,
            [&](const db::Statement& row) {
                outer.push_back(row.get<long long>(0));
                // A shared handle would restart the outer loop here, for ever.
                if (outer.size() > 3) throw std::runtime_error("the outer loop restarted");
                // The inner loop starts from the outer row's value: 1 gives 1+2+3 = 6, 2 gives 2+3
                // = 5, and 3 gives 3.
                long long sum = 0;
                s.each(
                    sql, [&](const db::Statement& r) { sum += r.get<long long>(0); }, row.get<long long>(0));
                inner_sums.push_back(sum);
            },
            1);
    });
    EXPECT_EQ(outer, (Rows{1, 2, 3}));
    EXPECT_EQ(inner_sums, (Rows{6, 5, 3}));
}

TEST_F(SessionTest, TwoLiveUsersOfOneSqlHoldTwoStatementsAndTheCacheTakesOneBack) {
    db::session_scope(db::Write, [](db::Session& s) { s.exec("INSERT INTO t (v) VALUES (1), (2), (3)"); });
    db::session_scope(db::Read, [](db::Session& s) {
        const std::string sql = "SELECT v FROM t WHERE v >= ? ORDER BY v";
        // Taken before either prepare, so the check below does not depend on what the connection
        // had cached already.
        const std::size_t cached_before = s.connection().cached_statements();
        {
            auto a = s.prepare(sql);
            // From 2 upwards, a stands on 2 after its first step and must reach 3 after b has run
            // from 1.
            a.bind_all(2);
            ASSERT_TRUE(a.step());
            auto b = s.prepare(sql);
            EXPECT_NE(a.handle(), b.handle());
            b.bind_all(1);
            ASSERT_TRUE(b.step());
            EXPECT_EQ(b.get<long long>(0), 1);
            // a goes on where it was, with its own parameter.
            ASSERT_TRUE(a.step());
            EXPECT_EQ(a.get<long long>(0), 3);
        }
        // One statement of that SQL is kept, the other one finalized.
        EXPECT_EQ(s.connection().cached_statements(), cached_before + 1);
        // Expected to reuse the kept statement. A leftover position or parameter would show here,
        // where 3 must be the first and only row.
        auto again = s.prepare(sql);
        again.bind_all(3);
        ASSERT_TRUE(again.step());  // reset and cleared when it came back
        EXPECT_EQ(again.get<long long>(0), 3);
        EXPECT_FALSE(again.step());
    });
}

// ---- nested sessions ---------------------------------------------------------------------------

TEST_F(SessionTest, ReadInsideWriteSeesTheWritesRows) {
    db::session_scope(db::Write, [&](db::Session& outer) {
        outer.exec("INSERT INTO t (v) VALUES (5)");
        // The read runs on the open write transaction. A connection of its own would count 0 until
        // the outer commit.
        const auto seen = db::session_scope(db::Read, [](db::Session& s) {
            return s.scalar<long long>("SELECT COUNT(*) FROM t WHERE v = 5");
        });
        EXPECT_EQ(seen, 1);
    });
    EXPECT_EQ(rows(), (Rows{5}));
}

// In each case the outer scope writes 1, the inner one writes 2 and fails, and then 3 and 4 are
// written, so 1, 3 and 4 must remain. The constraint case inserts 1 a second time, which the table
// refuses.
TEST_F(SessionTest, FailedInnerScopeCaughtByTheOuterLeavesNoneOfItsRows) {
    struct Case {
        const char* label;
        std::function<void(db::Session&)> fail;  // runs after the inner scope's own insert
    } cases[] = {
        {"business refusal", [](db::Session&) { throw BusinessError("errors.group_full"); }},
        {"constraint", [](db::Session& s) { s.exec("INSERT INTO t (v) VALUES (1)"); }},
        {"deeper scope fails",
         [](db::Session&) {
             // This exception also passes through the scope around it, so both 30 and 2 have to
             // go.
             db::session_scope(db::Write, [](db::Session& s) {
                 s.exec("INSERT INTO t (v) VALUES (30)");
                 throw BusinessError("errors.group_full");
             });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Rows are committed by each case; a leftover 1 would make the next outer insert fail.
        db::session_scope(db::Write, [](db::Session& s) { s.exec("DELETE FROM t"); });
        db::session_scope(db::Write, [&](db::Session& outer) {
            outer.exec("INSERT INTO t (v) VALUES (1)");
            EXPECT_ANY_THROW(db::session_scope(db::Write, [&](db::Session& s) {
                s.exec("INSERT INTO t (v) VALUES (2)");
                c.fail(s);
            }));
            // A scope that succeeds is kept, and the outer transaction goes on.
            db::session_scope(db::Write, [](db::Session& s) { s.exec("INSERT INTO t (v) VALUES (3)"); });
            outer.exec("INSERT INTO t (v) VALUES (4)");
        });
        EXPECT_EQ(rows(), (Rows{1, 3, 4}));
    }
}

// The inner scope returns normally, yet its row is not committed: it shares the fate of the outer
// transaction.
TEST_F(SessionTest, OuterFailureTakesTheJoinedScopesWithIt) {
    EXPECT_THROW(db::session_scope(db::Write,
                                   [](db::Session&) {
                                       db::session_scope(db::Write, [](db::Session& s) {
                                           s.exec("INSERT INTO t (v) VALUES (1)");
                                       });
                                       throw BusinessError("errors.group_full");
                                   }),
                 BusinessError);
    EXPECT_EQ(rows(), Rows{});
}

TEST_F(SessionTest, WriteInsideReadIsRefusedAtOnce) {
    bool ran = false;
    db::session_scope(db::Read, [&](db::Session& s) {
        // Running a query first means the read is really under way when the write is asked for.
        s.scalar<long long>("SELECT COUNT(*) FROM t");
        // The flag shows that the refusal comes before the body is entered, not from a statement
        // inside it.
        EXPECT_THROW(db::session_scope(db::Write, [&](db::Session&) { ran = true; }), std::logic_error);
    });
    EXPECT_FALSE(ran);
    // Refused before anything was opened: a fresh write goes through.
    db::session_scope(db::Write, [](db::Session& s) { s.exec("INSERT INTO t (v) VALUES (8)"); });
    EXPECT_EQ(rows(), Rows{8});
}

TEST_F(SessionTest, OnlyTheOutermostScopeEndsTheTransaction) {
    EXPECT_THROW(db::session_scope(db::Write,
                                   [](db::Session&) {
                                       db::session_scope(db::Write, [](db::Session& s) {
                                           s.exec("INSERT INTO t (v) VALUES (1)");
                                           // A joined scope may not commit. The logic_error passes
                                           // through both scopes and the insert is rolled back.
                                           s.commit();
                                       });
                                   }),
                 std::logic_error);
    EXPECT_EQ(rows(), Rows{});
    // A second session on the thread, beside the open one, is refused too.
    db::session_scope(db::Read,
                      [](db::Session&) { EXPECT_THROW(db::new_session(db::Read), std::logic_error); });
}

// ---- connections that fail to open -------------------------------------------------------------

int open_descriptors() {
    // Linux lists a process's open descriptors here. The listing may count its own descriptor too,
    // so only the difference between two calls means something. QDir::System is needed for entries
    // such as pipes and sockets, whose links point to no real path.
    const QDir fds(QStringLiteral("/proc/self/fd"));
    return static_cast<int>(fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size());
}

TEST(ConnectionOpen, FileThatIsNotADatabaseLeavesNoHandleOpen) {
    testing::TempDataDir data;
    {
        // The block closes the file, so its bytes are written and its descriptor is gone before
        // the first count.
        QFile f(data.db_path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // These bytes lack SQLite's header. SQLite reads the file only when first needed, so the
        // failure comes with a handle already open.
        f.write(QByteArray(8192, '\x5a'));
    }
    const int before = open_descriptors();
    // A constructor that throws never gets its destructor run, so it must close the handle itself.
    // Repeating it makes a leak grow with each attempt.
    for (int i = 0; i < 5; ++i) EXPECT_THROW(db::Connection c(data.db_path()), db::DatabaseError);
    // The same through the engine, as a start-up would meet it.
    db::init_engine(data.url());
    for (int i = 0; i < 3; ++i)
        EXPECT_THROW(db::session_scope(db::Read, [](db::Session& s) { s.scalar<long long>("SELECT 1"); }),
                     db::DatabaseError);
    // Disposed before the second count, so that connections the engine may hold are not taken for
    // leaks.
    db::get_engine().dispose();
    EXPECT_EQ(open_descriptors(), before);
}

}  // namespace
}  // namespace darsova
