#include "darsova/database/sqlite_handle.h"

#include <QFile>

namespace darsova::db {

DatabaseError::DatabaseError(int code, int extended_code, const std::string& message)
    : std::runtime_error(message), code_(code), extended_(extended_code) {}

void throw_error(sqlite3* db, int rc, const std::string& context) {
    // The handle's own message only describes rc when it is the handle's latest error.
    const bool own = db && sqlite3_errcode(db) != SQLITE_OK;
    std::string message = own ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (!context.empty()) message += context;
    throw DatabaseError(rc & 0xff, own ? sqlite3_extended_errcode(db) : rc, message);
}

SqliteHandle open_handle(const QString& path, int flags, int busy_ms) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, flags, nullptr);
    SqliteHandle db(raw);  // SQLite hands out a handle even when opening fails
    if (rc != SQLITE_OK) throw_error(raw, rc, ": " + path.toStdString());
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, busy_ms);
    return db;
}

StatementHandle prepare_handle(sqlite3* db, const std::string& sql, unsigned prep_flags) {
    sqlite3_stmt* raw = nullptr;
    const int rc =
        sqlite3_prepare_v3(db, sql.c_str(), static_cast<int>(sql.size()), prep_flags, &raw, nullptr);
    StatementHandle st(raw);
    if (rc != SQLITE_OK) throw_error(db, rc, " in: " + sql);
    return st;
}

}  // namespace darsova::db
