#pragma once
// The SQLite handles of the program, each owned by one object that closes or finalizes it, and
// the one exception type for SQLite failures. The engine's connections are built on them; so are
// the bare handles that copy whole database files (backup, restore).
#include <sqlite3.h>

#include <QString>
#include <chrono>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>

namespace darsova::db {

// Any failure reported by SQLite (constraint, lock time-out, unreadable file...).
class DatabaseError : public std::runtime_error {
  public:
    DatabaseError(int code, int extended_code, const std::string& message);
    int code() const { return code_; }
    int extended_code() const { return extended_; }
    bool is_constraint() const { return code_ == SQLITE_CONSTRAINT; }
    bool is_busy() const { return code_ == SQLITE_BUSY || code_ == SQLITE_LOCKED; }

  private:
    int code_;
    int extended_;
};

struct SqliteCloser {
    void operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }
};
using SqliteHandle = std::unique_ptr<sqlite3, SqliteCloser>;

struct StatementFinalizer {
    void operator()(sqlite3_stmt* st) const noexcept { sqlite3_finalize(st); }
};
using StatementHandle = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Throws the DatabaseError of rc, with the handle's message when there is a handle.
[[noreturn]] void throw_error(sqlite3* db, int rc, const std::string& context = {});

// Opens path with the given open flags, extended result codes on and the given busy time-out;
// nothing else is set up. The handle is closed again when opening fails.
SqliteHandle open_handle(const QString& path, int flags, int busy_ms);

// How long a connection waits for a lock that other connections hold.
struct LockPatience {
    // Given up when no other transaction was committed for this long while waiting: one
    // transaction holds the lock (the 5,000 ms busy time-out, counted from the last progress).
    std::chrono::milliseconds without_progress{5000};
    // Given up after this long in any case, even while others commit.
    std::chrono::milliseconds overall{30000};
};

// A fair wait for a lock, installed as a connection's busy handler in place of SQLite's busy
// time-out. SQLite's own handler sleeps ever longer (100 ms at a time after the first 300 ms),
// while a busy writer takes the lock again within microseconds of its commit: a waiter among
// writers that follow each other closely slept through every free instant and failed after
// 5 s, though no transaction held the lock for more than a few milliseconds.
//
// Two parts. The writers of every process line up for the write lock (take_turn): the first in
// line alone tries for it, the others sleep in the kernel on a lock of the file beside the
// database, and a writer that has just committed lines up behind them instead of taking the lock
// again at once. The kernel drops that file lock with its process, so a writer that dies leaves
// no one stuck. The one in front tries again after a short random sleep (0.05 to 0.5 ms), and its
// patience is renewed whenever another connection commits: it waits as long as the others make
// progress, fails as before when one transaction keeps the lock for 5 s, and fails in any case
// after the overall patience. Commits of other connections show in this one's data version: every
// retry starts a new read of the database.
class FairLockWait {
  public:
    explicit FairLockWait(LockPatience patience = {});
    ~FairLockWait();
    FairLockWait(const FairLockWait&) = delete;
    FairLockWait& operator=(const FairLockWait&) = delete;

    // Becomes db's busy handler (replacing its busy time-out); must outlive db's use. The line of
    // writers is kept on the file turn_file (created when missing; without it, no line).
    void install(sqlite3* db, const QString& turn_file);

    // A place at the head of the line of writers, held while alive: taken before the write lock
    // is asked for, given up as soon as it is granted or refused.
    class Turn {
      public:
        explicit Turn(int fd);
        ~Turn();
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;

      private:
        int fd_;
    };
    [[nodiscard]] Turn take_turn() const { return Turn(turn_fd_); }
    const LockPatience& patience() const { return patience_; }
    void set_patience(const LockPatience& patience) { patience_ = patience; }
    // Why the last wait that gave up did so, for the error message ("" when none gave up).
    const std::string& gave_up() const { return gave_up_; }

  private:
    static int on_busy(void* self, int count);
    bool wait_more(int count);
    unsigned data_version() const;

    sqlite3* db_ = nullptr;
    int turn_fd_ = -1;
    LockPatience patience_;
    std::chrono::steady_clock::time_point started_, progressed_;
    unsigned version_ = 0;
    std::string gave_up_;
    std::minstd_rand random_;
};

// Prepares the first statement of sql; prep_flags as sqlite3_prepare_v3 takes them
// (SQLITE_PREPARE_PERSISTENT for a statement kept for reuse).
StatementHandle prepare_handle(sqlite3* db, const std::string& sql, unsigned prep_flags = 0);

}  // namespace darsova::db
