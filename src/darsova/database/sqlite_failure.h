#pragma once
// How an SQLite failure leaves the database layer.
#include <sqlite3.h>

#include <string>

namespace darsova::db {

// Every SQLite failure goes out through here: a full disk (SQLITE_FULL) as DiskFull with the
// database file's folder, told in the user's language; anything else as DatabaseError(code,
// extended_code, message).
[[noreturn]] void raise(sqlite3* db, int code, int extended_code, const std::string& message);

}  // namespace darsova::db
