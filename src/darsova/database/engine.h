#pragma once
// The one process-wide database engine over the SQLite file, its connections (kept and reused,
// each set up with the same pragmas) and the sessions through which every read and write runs.
#include <sqlite3.h>

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "darsova/database/sql_value.h"
#include "darsova/database/sqlite_handle.h"

namespace darsova::db {

class Connection;

// Prepared statements kept by a connection for reuse, by their SQL text.
using StatementCache = std::unordered_map<std::string, StatementHandle>;

// A prepared statement in use. While it lives, it is out of its connection's cache, so nobody
// else can be handed the same handle (a second user of the same SQL gets a statement of its own);
// when it goes away it is reset, cleared and put back. It must not outlive its session.
class Statement {
  public:
    Statement(Connection* conn, StatementCache::node_type entry);
    ~Statement();
    Statement(Statement&& o) noexcept;
    Statement& operator=(Statement&&) = delete;
    Statement(const Statement&) = delete;

    void bind(int index, const SqlValue& value);  // index from 1
    template <class... A>
    void bind_all(const A&... args) {
        int i = 1;
        (bind(i++, to_sql(args)), ...);
    }
    // Steps once: true when a row is available.
    bool step();
    // Runs to completion (for statements without rows).
    void run();

    int column_count() const;
    bool is_null(int col) const;
    long long column_int64(int col) const;
    double column_double(int col) const;
    QString column_text(int col) const;
    // The stored UTF-8 bytes of a text column, valid until the next step; empty for NULL.
    std::string_view column_utf8(int col) const;
    int column_type(int col) const;
    SqlValue column_value(int col) const;
    template <class T>
    T get(int col) const {
        return from_sql<T>(*this, col);
    }

    sqlite3_stmt* handle() const { return stmt_; }

  private:
    Connection* conn_;
    StatementCache::node_type entry_;
    sqlite3_stmt* stmt_;
};

// One SQLite connection with the program's set-up (foreign keys, WAL, synchronous FULL, a fair
// wait for locks held by others: FairLockWait) and a cache of prepared statements.
class Connection {
  public:
    // Throws DatabaseError when the file cannot be opened or set up (the handle is closed again).
    explicit Connection(const QString& path);
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* handle() const { return db_.get(); }
    Statement prepare(const std::string& sql);
    void exec(const std::string& sql);  // one or more statements, no parameters
    [[noreturn]] void fail(int rc) const;
    // Bumped for every connection; lets tests see that a connection was reused.
    int serial() const { return serial_; }
    // Statements waiting in the cache (those in use are not counted).
    std::size_t cached_statements() const { return cache_.size(); }
    // How long a statement waits for a lock that other connections hold before it fails.
    const LockPatience& lock_patience() const { return lock_wait_.patience(); }
    void set_lock_patience(const LockPatience& patience) { lock_wait_.set_patience(patience); }
    // The wait for locks held by others: its line of writers, why its last wait gave up.
    const FairLockWait& lock_wait() const { return lock_wait_; }

  private:
    friend class Statement;
    void give_back(StatementCache::node_type entry) noexcept;
    FairLockWait lock_wait_;  // before db_: outlives the handle that calls it
    SqliteHandle db_;
    StatementCache cache_;  // after db_: finalized before the handle closes
    int serial_;
};

// Source of connections for one database file.
class Engine {
  public:
    explicit Engine(QString url);
    ~Engine();
    const QString& url() const { return url_; }
    // The file path of the URL ("sqlite:///" removed).
    const QString& path() const { return path_; }
    // Safe from any thread: long work runs its own sessions off the window's thread.
    std::unique_ptr<Connection> acquire();
    void release(std::unique_ptr<Connection> conn);
    // Closes every pooled connection (sessions still open keep theirs until they end).
    void dispose();
    // A number that changes whenever any connection, of this process or another, has committed a
    // change to the database since the last call (SQLite's data_version, read on a connection of
    // its own that never writes). A screen compares it with what it saw to skip a reload.
    long long data_version();

  private:
    QString url_;
    QString path_;
    std::mutex mutex_;  // guards idle_ and watch_
    std::vector<std::unique_ptr<Connection>> idle_;
    std::unique_ptr<Connection> watch_;
};

// A unit of work: the transaction begins at the first statement ("BEGIN IMMEDIATE" for a write
// session, "BEGIN" for a read one) and ends with exactly one commit or rollback.
//
// One session per thread: while it is open, a session_scope opened on the same thread joins it
// (see Savepoint) instead of taking a second connection, which would wait for the first one's
// lock and fail, or read around its uncommitted rows.
class Session {
  public:
    // Throws std::logic_error when the thread already has an open session.
    Session(std::shared_ptr<Engine> engine, bool write);
    ~Session();  // rolls back an open transaction and gives the connection back
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The session open on the calling thread, or nullptr.
    static Session* current();

    bool is_write() const { return write_; }
    bool in_transaction() const { return begun_; }

    Statement prepare(const std::string& sql);
    Statement prepare(const QString& sql) { return prepare(sql.toStdString()); }

    template <class... A>
    void exec(const std::string& sql, const A&... args) {
        auto st = prepare(sql);
        st.bind_all(args...);
        st.run();
    }
    // The first column of the first row, or nullopt when there is no row or it is NULL.
    template <class T, class... A>
    std::optional<T> scalar(const std::string& sql, const A&... args) {
        auto st = prepare(sql);
        st.bind_all(args...);
        if (!st.step() || st.is_null(0)) return std::nullopt;
        return st.get<T>(0);
    }
    // Calls fn(const Statement&) for every row.
    template <class Fn, class... A>
    void each(const std::string& sql, Fn&& fn, const A&... args) {
        auto st = prepare(sql);
        st.bind_all(args...);
        while (st.step()) fn(static_cast<const Statement&>(st));
    }

    long long last_insert_id() const;
    int changes() const;

    // Only the outermost scope ends the transaction: inside a joined scope both throw
    // std::logic_error.
    void commit();
    void rollback();
    Connection& connection();

    // For work outside the database (a file written for a row) that must follow the
    // transaction's fate: fn(true) runs once the transaction is committed, fn(false) once it is
    // rolled back or dropped, or once the joined scope that was open when fn was registered is
    // rolled back. Each fn runs exactly once, the latest registered first. A failing fn(true)
    // does not stop the others; commit() then throws the first failure, the transaction being
    // already committed. Failures of fn(false) are swallowed (it cleans up).
    void on_end(std::function<void(bool committed)> fn);

  private:
    friend class Savepoint;
    void begin();
    void require_outermost(const char* what) const;
    // Runs and forgets the end handlers registered from index `from` on.
    void finish(bool committed, std::size_t from = 0);
    std::shared_ptr<Engine> engine_;  // kept alive until the session ends, even across init_engine
    std::unique_ptr<Connection> conn_;
    bool write_;
    bool begun_ = false;
    int joined_ = 0;       // joined scopes open on this session
    bool broken_ = false;  // a failed joined scope could not be undone: never commit
    std::vector<std::function<void(bool)>> on_end_;
};

// A scope joined to the session already open on the thread: a SAVEPOINT inside its transaction,
// released when the scope succeeds, rolled back to (and released) when it fails, so that an inner
// failure the outer code catches leaves none of the inner writes behind.
class Savepoint {
  public:
    explicit Savepoint(Session& s);
    ~Savepoint();  // rolls back to the savepoint unless release() was reached
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;
    void release();

  private:
    Session& s_;
    std::string name_;
    std::size_t handlers_;  // end handlers registered before the scope: not its own
    bool open_ = true;
};

// Process-wide engine.
std::unique_ptr<Engine> make_engine(const QString& url = {});
Engine& init_engine(const QString& url = {});
Engine& get_engine();
// Throws std::logic_error when the thread already has an open session (use session_scope).
std::unique_ptr<Session> new_session(bool write = true);

// The session that a session_scope opened now joins: the thread's open session, or nullptr when
// there is none. A write scope inside a read session is a programming error (the read
// transaction cannot take the write lock without risking a deadlock): std::logic_error, at once.
Session* joinable_session(bool write);

// Runs fn(session) in one session: commits when it returns (read sessions too), rolls back and
// rethrows the same exception otherwise. Opened while the thread has a session open, it joins
// that session's transaction through a savepoint instead (see joinable_session, Savepoint): the
// outer scope alone commits.
template <class Fn>
auto session_scope(bool write, Fn&& fn) -> std::invoke_result_t<Fn, Session&> {
    if (Session* outer = joinable_session(write)) {
        Savepoint joined(*outer);
        if constexpr (std::is_void_v<std::invoke_result_t<Fn, Session&>>) {
            fn(*outer);
            joined.release();
        } else {
            auto result = fn(*outer);
            joined.release();
            return result;
        }
    } else {
        auto s = new_session(write);
        try {
            if constexpr (std::is_void_v<std::invoke_result_t<Fn, Session&>>) {
                fn(*s);
                s->commit();
            } else {
                auto result = fn(*s);
                s->commit();
                return result;
            }
        } catch (...) {
            // The caller gets the original failure, whatever the rollback reports.
            try {
                s->rollback();
            } catch (...) {
            }
            throw;
        }
    }
}
inline constexpr bool Write = true;
inline constexpr bool Read = false;

}  // namespace darsova::db
