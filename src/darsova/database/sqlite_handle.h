#pragma once
// The SQLite handles of the program, each owned by one object that closes or finalizes it, and
// the one exception type for SQLite failures. The engine's connections are built on them; so are
// the bare handles that copy whole database files (backup, restore).
#include <sqlite3.h>

#include <QString>
#include <memory>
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

// Prepares the first statement of sql; prep_flags as sqlite3_prepare_v3 takes them
// (SQLITE_PREPARE_PERSISTENT for a statement kept for reuse).
StatementHandle prepare_handle(sqlite3* db, const std::string& sql, unsigned prep_flags = 0);

}  // namespace darsova::db
