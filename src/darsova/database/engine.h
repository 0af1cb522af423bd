#pragma once
// The one process-wide database engine over the SQLite file, its connections (kept and reused,
// each set up with the same pragmas) and the sessions through which every read and write runs.
#include <sqlite3.h>

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "darsova/database/sql_value.h"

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

class Connection;

// A prepared statement, reset and cleared when the object goes away (statements are cached per
// connection, so the handle outlives this wrapper).
class Statement {
  public:
    Statement(Connection* conn, sqlite3_stmt* stmt);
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
    int column_type(int col) const;
    SqlValue column_value(int col) const;
    template <class T>
    T get(int col) const {
        return from_sql<T>(*this, col);
    }

    sqlite3_stmt* handle() const { return stmt_; }

  private:
    Connection* conn_;
    sqlite3_stmt* stmt_;
};

// One SQLite connection with the program's set-up (foreign keys, WAL, synchronous NORMAL, busy
// time-out) and a cache of prepared statements.
class Connection {
  public:
    explicit Connection(const QString& path);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* handle() const { return db_; }
    Statement prepare(const std::string& sql);
    void exec(const std::string& sql);  // one or more statements, no parameters
    [[noreturn]] void fail(int rc) const;
    // Bumped for every connection; lets tests see that a connection was reused.
    int serial() const { return serial_; }

  private:
    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> cache_;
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
    std::unique_ptr<Connection> acquire();
    void release(std::unique_ptr<Connection> conn);
    // Closes every pooled connection (sessions still open keep theirs until they end).
    void dispose();

  private:
    QString url_;
    QString path_;
    std::vector<std::unique_ptr<Connection>> idle_;
};

// A unit of work: the transaction begins at the first statement ("BEGIN IMMEDIATE" for a write
// session, "BEGIN" for a read one) and ends with exactly one commit or rollback.
class Session {
  public:
    Session(std::shared_ptr<Engine> engine, bool write);
    ~Session();  // rolls back an open transaction and gives the connection back
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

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

    void commit();
    void rollback();
    Connection& connection();

  private:
    void begin();
    std::shared_ptr<Engine> engine_;  // kept alive until the session ends, even across init_engine
    std::unique_ptr<Connection> conn_;
    bool write_;
    bool begun_ = false;
};

// Process-wide engine.
std::unique_ptr<Engine> make_engine(const QString& url = {});
Engine& init_engine(const QString& url = {});
Engine& get_engine();
std::unique_ptr<Session> new_session(bool write = true);

// Runs fn(session) in one session: commits when it returns (read sessions too), rolls back and
// rethrows the same exception otherwise.
template <class Fn>
auto session_scope(bool write, Fn&& fn) -> std::invoke_result_t<Fn, Session&> {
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
        s->rollback();
        throw;
    }
}
inline constexpr bool Write = true;
inline constexpr bool Read = false;

}  // namespace darsova::db
