// Writers on one database file, in separate processes as two cash desks, a roll call and a pay
// computation are: each write waits its turn behind the others' short transactions and lands; a
// lock that one transaction keeps still ends the wait with a clear failure.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <future>
#include <map>
#include <thread>
#include <vector>

#include "darsova/database/engine.h"
#include "support/test_database.h"

namespace darsova {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;

// Row values of writer w are w * WRITER_STRIDE + i.
constexpr long long WRITER_STRIDE = 100000;

// The body of one writer process: `count` write transactions, each holding the write lock for
// `hold` (the work of a short unit) while it adds its row. Never returns: the process exits with
// the number of writes that failed.
[[noreturn]] void run_writer(const QString& url, int writer, int count, std::chrono::microseconds hold) {
    int failed = 0;
    try {
        db::init_engine(url);
        for (int i = 0; i < count; ++i) {
            try {
                db::session_scope(db::Write, [&](db::Session& s) {
                    s.exec("INSERT INTO t (v) VALUES (?)", writer * WRITER_STRIDE + i);
                    std::this_thread::sleep_for(hold);
                });
            } catch (const std::exception&) {
                ++failed;
            }
        }
        db::get_engine().dispose();
    } catch (...) {
        failed = count;
    }
    // No test framework or static clean-up of the parent's copy runs in the child.
    std::_Exit(std::min(failed, 255));
}

class ConcurrentWritersTest : public testing::BareEngineTest {
  protected:
    // Starts `writers` writer processes at once and waits for them; the exit status of each.
    std::vector<int> run_writers(int writers, int count, std::chrono::microseconds hold) {
        // A child must not inherit an open connection (SQLite forbids using one across fork).
        db::get_engine().dispose();
        std::vector<pid_t> children;
        for (int w = 1; w <= writers; ++w) {
            const pid_t pid = fork();
            if (pid == 0) run_writer(data_->url(), w, count, hold);
            if (pid < 0) ADD_FAILURE() << "fork failed";
            children.push_back(pid);
        }
        std::vector<int> statuses;
        for (const pid_t pid : children) {
            int status = -1;
            if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
                statuses.push_back(WEXITSTATUS(status));
            else
                statuses.push_back(-1);
        }
        return statuses;
    }

    std::map<long long, long long> rows_by_writer() {
        return db::session_scope(db::Read, [](db::Session& s) {
            std::map<long long, long long> out;
            s.each(
                "SELECT v / ?, COUNT(*) FROM t GROUP BY 1",
                [&](const db::Statement& r) { out[r.column_int64(0)] = r.column_int64(1); }, WRITER_STRIDE);
            return out;
        });
    }
};

// Four writers that each begin their next transaction as soon as the last one is committed: the
// lock is free only for an instant between two of them. A waiter that polled at growing intervals
// slept through every such instant and failed after five seconds, though each transaction held
// the lock for a few milliseconds.
TEST_F(ConcurrentWritersTest, EveryWriteOfFourBusyWritersLands) {
    constexpr int writers = 4;
    constexpr int per_writer = 500;
    const auto statuses = run_writers(writers, per_writer, 5ms);
    for (int w = 0; w < writers; ++w)
        EXPECT_EQ(statuses[w], 0) << "writer " << w + 1 << ": failed writes (or -1: did not exit)";
    std::map<long long, long long> expected;
    for (int w = 1; w <= writers; ++w) expected[w] = per_writer;
    EXPECT_EQ(rows_by_writer(), expected);
}

// A writer that keeps the lock in one transaction: the wait ends with the database's own "database
// is locked" and the reason, once nothing was committed for the patience (shortened here).
TEST_F(ConcurrentWritersTest, LockKeptByOneTransactionFailsWithTheReason) {
    db::Connection holder(data_->db_path());
    holder.exec("BEGIN IMMEDIATE");
    try {
        db::session_scope(db::Write, [](db::Session& s) {
            s.connection().set_lock_patience({200ms, 30s});
            s.exec("INSERT INTO t (v) VALUES (1)");
        });
        ADD_FAILURE() << "the write went through a lock held by another connection";
    } catch (const db::DatabaseError& e) {
        EXPECT_TRUE(e.is_busy());
        EXPECT_THAT(e.what(), HasSubstr("database is locked"));
        EXPECT_THAT(e.what(), HasSubstr("no other transaction was committed"));
    }
    holder.exec("ROLLBACK");
    db::session_scope(db::Write, [](db::Session& s) { s.exec("INSERT INTO t (v) VALUES (1)"); });
    EXPECT_EQ(rows_by_writer(), (std::map<long long, long long>{{0, 1}}));
}

// Another writer keeps the lock for far longer than the patience in all, but commits on the way
// and takes it again at once: each commit renews the waiter's patience, and the write lands.
TEST_F(ConcurrentWritersTest, CommitsOfOthersRenewThePatience) {
    std::promise<void> locked;
    std::thread other([&, path = data_->db_path()] {
        db::Connection c(path);
        for (int i = 1; i <= 8; ++i) {
            c.exec("BEGIN IMMEDIATE");
            c.exec("INSERT INTO t (v) VALUES (" + std::to_string(WRITER_STRIDE + i) + ")");
            if (i == 1) locked.set_value();
            std::this_thread::sleep_for(150ms);
            c.exec("COMMIT");
        }
    });
    locked.get_future().wait();
    EXPECT_NO_THROW(db::session_scope(db::Write, [](db::Session& s) {
        s.connection().set_lock_patience({400ms, 30s});
        s.exec("INSERT INTO t (v) VALUES (1)");
    }));
    other.join();
    EXPECT_EQ(rows_by_writer(), (std::map<long long, long long>{{0, 1}, {1, 8}}));
}

}  // namespace
}  // namespace darsova
