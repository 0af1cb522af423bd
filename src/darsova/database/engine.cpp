#include "darsova/database/engine.h"

#include "darsova/config.h"
#include "darsova/database/sql_functions.h"

namespace darsova::db {

DatabaseError::DatabaseError(int code, int extended_code, const std::string& message)
    : std::runtime_error(message), code_(code), extended_(extended_code) {}

// ---- Statement ---------------------------------------------------------------------------------

Statement::Statement(Connection* conn, sqlite3_stmt* stmt) : conn_(conn), stmt_(stmt) {}

Statement::~Statement() {
    if (stmt_) {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
}

Statement::Statement(Statement&& o) noexcept : conn_(o.conn_), stmt_(o.stmt_) {
    o.stmt_ = nullptr;
}

void Statement::bind(int index, const SqlValue& value) {
    int rc = SQLITE_OK;
    if (std::holds_alternative<std::monostate>(value)) {
        rc = sqlite3_bind_null(stmt_, index);
    } else if (const auto* i = std::get_if<long long>(&value)) {
        rc = sqlite3_bind_int64(stmt_, index, *i);
    } else if (const auto* d = std::get_if<double>(&value)) {
        rc = sqlite3_bind_double(stmt_, index, *d);
    } else {
        const QByteArray utf8 = std::get<QString>(value).toUtf8();
        rc = sqlite3_bind_text(stmt_, index, utf8.constData(), static_cast<int>(utf8.size()),
                               SQLITE_TRANSIENT);
    }
    if (rc != SQLITE_OK) conn_->fail(rc);
}

bool Statement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    sqlite3_reset(stmt_);
    conn_->fail(rc);
}

void Statement::run() {
    while (step()) {
    }
}

int Statement::column_count() const {
    return sqlite3_column_count(stmt_);
}
bool Statement::is_null(int col) const {
    return sqlite3_column_type(stmt_, col) == SQLITE_NULL;
}
long long Statement::column_int64(int col) const {
    return sqlite3_column_int64(stmt_, col);
}
double Statement::column_double(int col) const {
    return sqlite3_column_double(stmt_, col);
}
int Statement::column_type(int col) const {
    return sqlite3_column_type(stmt_, col);
}

QString Statement::column_text(int col) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    if (!text) return {};
    return QString::fromUtf8(text, sqlite3_column_bytes(stmt_, col));
}

SqlValue Statement::column_value(int col) const {
    switch (sqlite3_column_type(stmt_, col)) {
        case SQLITE_NULL:
            return {};
        case SQLITE_INTEGER:
            return column_int64(col);
        case SQLITE_FLOAT:
            return column_double(col);
        default:
            return column_text(col);
    }
}

// ---- Connection --------------------------------------------------------------------------------

namespace {
int next_serial = 0;
}

Connection::Connection(const QString& path) : serial_(++next_serial) {
    const QByteArray p = path.toUtf8();
    const int rc = sqlite3_open_v2(p.constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        const std::string msg = db_ ? sqlite3_errmsg(db_) : "cannot open database";
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw DatabaseError(rc, rc, msg + ": " + path.toStdString());
    }
    sqlite3_extended_result_codes(db_, 1);
    // The driver runs in autocommit mode: transactions begin only with the session's BEGIN.
    exec("PRAGMA foreign_keys=ON");
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=NORMAL");
    exec("PRAGMA busy_timeout=5000");
    register_sql_functions(db_);
}

Connection::~Connection() {
    for (auto& [sql, stmt] : cache_) sqlite3_finalize(stmt);
    if (db_) sqlite3_close_v2(db_);
}

void Connection::fail(int rc) const {
    throw DatabaseError(rc & 0xff, sqlite3_extended_errcode(db_), sqlite3_errmsg(db_));
}

Statement Connection::prepare(const std::string& sql) {
    auto it = cache_.find(sql);
    if (it != cache_.end()) return Statement(this, it->second);
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()),
                                      SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        throw DatabaseError(rc & 0xff, sqlite3_extended_errcode(db_),
                            std::string(sqlite3_errmsg(db_)) + " in: " + sql);
    }
    cache_.emplace(sql, stmt);
    return Statement(this, stmt);
}

void Connection::exec(const std::string& sql) {
    char* err = nullptr;
    const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        const std::string msg = err ? err : "sqlite error";
        sqlite3_free(err);
        throw DatabaseError(rc & 0xff, sqlite3_extended_errcode(db_), msg);
    }
}

// ---- Engine ------------------------------------------------------------------------------------

Engine::Engine(QString url) : url_(std::move(url)), path_(config::path_from_url(url_)) {}

Engine::~Engine() {
    dispose();
}

std::unique_ptr<Connection> Engine::acquire() {
    if (!idle_.empty()) {
        auto conn = std::move(idle_.back());
        idle_.pop_back();
        return conn;
    }
    return std::make_unique<Connection>(path_);
}

void Engine::release(std::unique_ptr<Connection> conn) {
    if (conn && sqlite3_get_autocommit(conn->handle())) idle_.push_back(std::move(conn));
}

void Engine::dispose() {
    idle_.clear();
}

// ---- Session -----------------------------------------------------------------------------------

Session::Session(std::shared_ptr<Engine> engine, bool write) : engine_(std::move(engine)), write_(write) {}

Session::~Session() {
    if (begun_) {
        try {
            rollback();
        } catch (...) {
        }
    }
    if (conn_) engine_->release(std::move(conn_));
}

Connection& Session::connection() {
    if (!conn_) conn_ = engine_->acquire();
    return *conn_;
}

void Session::begin() {
    if (begun_) return;
    connection().exec(write_ ? "BEGIN IMMEDIATE" : "BEGIN");
    begun_ = true;
}

Statement Session::prepare(const std::string& sql) {
    begin();
    return conn_->prepare(sql);
}

long long Session::last_insert_id() const {
    return conn_ ? sqlite3_last_insert_rowid(conn_->handle()) : 0;
}

int Session::changes() const {
    return conn_ ? sqlite3_changes(conn_->handle()) : 0;
}

void Session::commit() {
    if (!begun_) return;
    conn_->exec("COMMIT");
    begun_ = false;
}

void Session::rollback() {
    if (!begun_) return;
    begun_ = false;
    if (!sqlite3_get_autocommit(conn_->handle())) conn_->exec("ROLLBACK");
}

// ---- process-wide engine -----------------------------------------------------------------------

namespace {
std::shared_ptr<Engine>& current() {
    static std::shared_ptr<Engine> engine;
    return engine;
}
}  // namespace

std::unique_ptr<Engine> make_engine(const QString& url) {
    return std::make_unique<Engine>(url.isEmpty() ? config::database_url() : url);
}

Engine& init_engine(const QString& url) {
    auto& e = current();
    if (e) e->dispose();
    e = std::shared_ptr<Engine>(make_engine(url));
    return *e;
}

Engine& get_engine() {
    if (!current()) init_engine();
    return *current();
}

std::unique_ptr<Session> new_session(bool write) {
    get_engine();
    return std::make_unique<Session>(current(), write);
}

}  // namespace darsova::db
