/*
 * Sorts SQLite failures into two exceptions by the primary code in the low byte.
 */
#include "darsova/database/sqlite_failure.h"

#include <QDir>
#include <QFileInfo>

#include "darsova/database/sqlite_handle.h"
#include "darsova/foundation/disk_full.h"

namespace darsova::db {

void raise(sqlite3* db, int code, int extended_code, const std::string& message) {
    if ((code & 0xff) == SQLITE_FULL) {
        const char* file = db ? sqlite3_db_filename(db, "main") : nullptr;
        // An in-memory or temporary database has no file name, so the temporary folder is reported
        // instead.
        throw DiskFull(file && *file ? QFileInfo(QString::fromUtf8(file)).absolutePath() : QDir::tempPath());
    }
    throw DatabaseError(code, extended_code, message);
}

}  // namespace darsova::db
