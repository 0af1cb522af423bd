/*
 * Opens databases and prepares statements into owning handles, reports their failures through
 * raise(), and paces the wait for a locked database. A writer first queues on an flock of the turn
 * file; when SQLite then finds the database locked it calls on_busy, and wait_more either sleeps
 * briefly or gives up. The state of a wait stays in the FairLockWait from one call to the next.
 */
#include "darsova/database/sqlite_handle.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <thread>

#include "darsova/database/sqlite_failure.h"

namespace darsova::db {

DatabaseError::DatabaseError(int code, int extended_code, const std::string& message)
    : std::runtime_error(message), code_(code), extended_(extended_code) {}

void throw_error(sqlite3* db, int rc, const std::string& context) {
    // The handle's own message only describes rc when it is the handle's latest error.
    const bool own = db && sqlite3_errcode(db) != SQLITE_OK;
    std::string message = own ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (!context.empty()) message += context;
    // Without an error on the handle, rc serves as the extended code too: 2067 gives code 19 and
    // extended code 2067.
    raise(db, rc & 0xff, own ? sqlite3_extended_errcode(db) : rc, message);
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
    // Empty or comment-only SQL succeeds with a null statement.
    StatementHandle st(raw);
    if (rc != SQLITE_OK) throw_error(db, rc, " in: " + sql);
    return st;
}

FairLockWait::FairLockWait(LockPatience patience) : patience_(patience), random_(std::random_device{}()) {}

FairLockWait::~FairLockWait() {
    if (turn_fd_ >= 0) ::close(turn_fd_);
}

void FairLockWait::install(sqlite3* db, const QString& turn_file) {
    db_ = db;
    sqlite3_busy_handler(db, &FairLockWait::on_busy, this);
    // A second install keeps the file already open; a failed open leaves -1, and turns then pass
    // without waiting.
    if (turn_fd_ < 0 && !turn_file.isEmpty())
        turn_fd_ = ::open(QFile::encodeName(turn_file).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
}

FairLockWait::Turn::Turn(int fd) : fd_(fd) {
    // Each connection has a file description of its own: its flock excludes the other
    // connections of this process as well as those of other processes.
    while (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0) {
        if (errno != EINTR) fd_ = -1;  // no line: the busy handler alone waits
    }
}

FairLockWait::Turn::~Turn() {
    if (fd_ >= 0) ::flock(fd_, LOCK_UN);
}

int FairLockWait::on_busy(void* self, int count) {
    // Non-zero makes SQLite try the lock again, zero makes the call fail as busy.
    return static_cast<FairLockWait*>(self)->wait_more(count) ? 1 : 0;
}

unsigned FairLockWait::data_version() const {
    unsigned version = 0;
    // When this call fails the version stays 0, which wait_more cannot tell from a database
    // without commits.
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_DATA_VERSION, &version);
    return version;
}

bool FairLockWait::wait_more(int count) {
    using namespace std::chrono;
    const auto now = steady_clock::now();
    const unsigned version = data_version();
    // SQLite counts the earlier calls for the same lock, so zero marks a fresh wait and the old
    // times must go.
    if (count == 0) {  // a new wait
        started_ = progressed_ = now;
        version_ = version;
        gave_up_.clear();
    } else if (version != version_) {
        progressed_ = now;
        version_ = version;
    }
    const auto idle = now - progressed_;
    const auto waited = now - started_;
    if (idle >= patience_.without_progress) {
        gave_up_ = "no other transaction was committed for " +
                   std::to_string(duration_cast<milliseconds>(idle).count()) + " ms";
        return false;
    }
    // Progress renews only the idle time: by default, with a commit every 4 s the wait still ends
    // after 30 s.
    if (waited >= patience_.overall) {
        gave_up_ = "waited " + std::to_string(duration_cast<milliseconds>(waited).count()) +
                   " ms while other transactions were committed";
        return false;
    }
    // Both limits were checked above, so what is left is positive; with 0.1 ms left, a nap of 0.4
    // ms is cut to 0.1 ms.
    const auto left = std::min(patience_.without_progress - idle, patience_.overall - waited);
    const microseconds nap{std::uniform_int_distribution<int>(50, 500)(random_)};
    std::this_thread::sleep_for(std::min<steady_clock::duration>(nap, left));
    return true;
}

}  // namespace darsova::db
