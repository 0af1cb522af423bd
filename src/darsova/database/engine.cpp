#include "darsova/database/engine.h"

#include <exception>
#include <iterator>
#include <mutex>

#include "darsova/config.h"
#include "darsova/database/sql_functions.h"
#include "darsova/database/sqlite_failure.h"

namespace darsova::db {

// ---- Statement ---------------------------------------------------------------------------------

Statement::Statement(Connection* conn, StatementCache::node_type entry)
    : conn_(conn), entry_(std::move(entry)), stmt_(entry_.mapped().get()) {}

Statement::~Statement() {
    if (entry_) conn_->give_back(std::move(entry_));
}

Statement::Statement(Statement&& o) noexcept : conn_(o.conn_), entry_(std::move(o.entry_)), stmt_(o.stmt_) {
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

std::string_view Statement::column_utf8(int col) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    if (!text) return {};
    return {text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, col))};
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

Connection::Connection(const QString& path)
    // No mutex of SQLite's own around every call: a connection serves one session, on one thread
    // at a time (the engine hands it out and takes it back under its lock), and a read of a whole
    // year's list spent a fifth of its time taking and giving back that mutex per column read.
    : db_(open_handle(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, 5000)),
      serial_(++next_serial) {
    // From here on a failure (a file that is not a database fails at the first pragma) unwinds
    // db_, which closes the handle.
    // The fair wait replaces the 5,000 ms busy time-out that open_handle set: the same patience
    // for a lock that one transaction keeps, renewed while other writers make progress.
    lock_wait_.install(handle(), path + QStringLiteral("-writers"));
    // The driver runs in autocommit mode: transactions begin only with the session's BEGIN.
    exec("PRAGMA foreign_keys=ON");
    exec("PRAGMA journal_mode=WAL");
    // FULL: a commit returns only once the write-ahead log is on the disk. With NORMAL a power cut
    // rolled back the last commits: a payment whose receipt was handed over was gone after the
    // restart and its number given to the next family. One sync more per commit (about 0.5 ms,
    // see the benchmarks' notes) is nothing beside that, and it holds for every writer at once.
    exec("PRAGMA synchronous=FULL");
    // 24 MB of pages kept per connection (the default keeps 2 MB): the lists of a whole centre
    // (a year's unpaid dues, its payments) read more than that, and each read fetched them again.
    // The unpaid dues of a centre ten times the size of a large one read 17 MB; at 16 MB every page
    // was read from the file again on each reload.
    exec("PRAGMA cache_size=-24576");
    register_sql_functions(handle());
}

void Connection::fail(int rc) const {
    raise(handle(), rc & 0xff, sqlite3_extended_errcode(handle()), sqlite3_errmsg(handle()));
}

Statement Connection::prepare(const std::string& sql) {
    // A cached statement leaves the cache for as long as it is used.
    auto entry = cache_.extract(sql);
    if (!entry) {
        auto it = cache_.emplace(sql, prepare_handle(handle(), sql, SQLITE_PREPARE_PERSISTENT)).first;
        entry = cache_.extract(it);
    }
    return Statement(this, std::move(entry));
}

void Connection::give_back(StatementCache::node_type entry) noexcept {
    sqlite3_stmt* st = entry.mapped().get();
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    try {
        // Another statement of the same SQL already came back: this one is finalized with the node.
        cache_.insert(std::move(entry));
    } catch (...) {
    }
}

void Connection::exec(const std::string& sql) {
    char* err = nullptr;
    const int rc = sqlite3_exec(handle(), sql.c_str(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        const std::string msg = err ? err : "sqlite error";
        sqlite3_free(err);
        raise(handle(), rc & 0xff, sqlite3_extended_errcode(handle()), msg);
    }
}

// ---- Engine ------------------------------------------------------------------------------------

Engine::Engine(QString url) : url_(std::move(url)), path_(config::path_from_url(url_)) {}

Engine::~Engine() {
    dispose();
}

std::unique_ptr<Connection> Engine::acquire() {
    {
        const std::lock_guard lock(mutex_);
        if (!idle_.empty()) {
            auto conn = std::move(idle_.back());
            idle_.pop_back();
            return conn;
        }
    }
    return std::make_unique<Connection>(path_);  // opened outside the lock: it may wait on the file
}

void Engine::release(std::unique_ptr<Connection> conn) {
    if (!conn || !sqlite3_get_autocommit(conn->handle())) return;
    const std::lock_guard lock(mutex_);
    idle_.push_back(std::move(conn));
}

void Engine::dispose() {
    std::vector<std::unique_ptr<Connection>> closing;
    std::unique_ptr<Connection> watch;
    {
        const std::lock_guard lock(mutex_);
        closing.swap(idle_);
        watch.swap(watch_);
    }
}

long long Engine::data_version() {
    const std::lock_guard lock(mutex_);
    if (!watch_) watch_ = std::make_unique<Connection>(path_);
    auto st = watch_->prepare("PRAGMA data_version");
    if (!st.step()) return 0;
    return st.column_int64(0);
}

// ---- Session -----------------------------------------------------------------------------------

namespace {
thread_local Session* open_session = nullptr;

[[noreturn]] void transaction_lost(const char* detail) {
    throw DatabaseError(SQLITE_ABORT, SQLITE_ABORT, detail);
}
}  // namespace

Session::Session(std::shared_ptr<Engine> engine, bool write) : engine_(std::move(engine)), write_(write) {
    if (open_session) {
        throw std::logic_error(
            "a second session was opened on a thread that already has one; nest with session_scope");
    }
    open_session = this;
}

Session::~Session() {
    try {
        finish(false);
    } catch (...) {
    }
    if (begun_) {
        begun_ = false;
        try {
            if (!sqlite3_get_autocommit(conn_->handle())) conn_->exec("ROLLBACK");
        } catch (...) {
        }
    }
    if (conn_) engine_->release(std::move(conn_));
    if (open_session == this) open_session = nullptr;
}

Session* Session::current() {
    return open_session;
}

Connection& Session::connection() {
    if (!conn_) conn_ = engine_->acquire();
    return *conn_;
}

void Session::begin() {
    if (begun_) {
        // SQLite ends a transaction by itself after some errors (a full disk, an interrupted
        // statement); going on would run the rest of the unit in autocommit mode.
        if (sqlite3_get_autocommit(conn_->handle()))
            transaction_lost("the session's transaction was rolled back by the database after an error");
        return;
    }
    try {
        if (write_) {
            const auto turn = connection().lock_wait().take_turn();
            conn_->exec("BEGIN IMMEDIATE");
        } else {
            connection().exec("BEGIN");
        }
    } catch (const DatabaseError& e) {
        if (!e.is_busy() || conn_->lock_wait().gave_up().empty()) throw;
        // "database is locked" alone does not say whether one transaction kept the lock or the
        // wait outlasted its overall patience.
        throw DatabaseError(e.code(), e.extended_code(),
                            std::string(e.what()) + " (" + conn_->lock_wait().gave_up() + ")");
    }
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

void Session::require_outermost(const char* what) const {
    if (joined_ > 0) {
        throw std::logic_error(std::string(what) +
                               " inside a joined session scope: the outermost scope owns the transaction");
    }
}

void Session::commit() {
    require_outermost("commit");
    if (!begun_) {
        finish(true);
        return;
    }
    if (broken_) {
        rollback();
        transaction_lost("a failed nested unit could not be undone; the whole transaction was rolled back");
    }
    if (sqlite3_get_autocommit(conn_->handle())) {
        begun_ = false;
        finish(false);
        transaction_lost("the session's transaction was rolled back by the database after an error");
    }
    conn_->exec("COMMIT");  // on failure the transaction is still open: the caller rolls back
    begun_ = false;
    finish(true);
}

void Session::rollback() {
    require_outermost("rollback");
    if (!begun_) {
        finish(false);
        return;
    }
    begun_ = false;
    broken_ = false;
    try {
        if (!sqlite3_get_autocommit(conn_->handle())) conn_->exec("ROLLBACK");
    } catch (...) {
        finish(false);
        throw;
    }
    finish(false);
}

void Session::on_end(std::function<void(bool committed)> fn) {
    on_end_.push_back(std::move(fn));
}

void Session::finish(bool committed, std::size_t from) {
    if (from >= on_end_.size()) return;
    // Taken out first: a handler that registers another must not see the list change under it.
    std::vector<std::function<void(bool)>> handlers(std::make_move_iterator(on_end_.begin() + from),
                                                    std::make_move_iterator(on_end_.end()));
    on_end_.erase(on_end_.begin() + from, on_end_.end());
    std::exception_ptr first;
    for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) {
        try {
            (*it)(committed);
        } catch (...) {
            if (committed && !first) first = std::current_exception();
        }
    }
    if (first) std::rethrow_exception(first);
}

// ---- Savepoint ---------------------------------------------------------------------------------

Savepoint::Savepoint(Session& s) : s_(s), handlers_(s.on_end_.size()) {
    s_.begin();
    name_ = "darsova_scope_" + std::to_string(s_.joined_ + 1);
    s_.conn_->exec("SAVEPOINT " + name_);
    ++s_.joined_;
}

void Savepoint::release() {
    s_.conn_->exec("RELEASE " + name_);
    open_ = false;
    --s_.joined_;
}

Savepoint::~Savepoint() {
    if (!open_) return;
    --s_.joined_;
    // What the scope's handlers were for is undone with it (or with the whole transaction).
    s_.finish(false, handlers_);
    sqlite3* db = s_.conn_->handle();
    if (sqlite3_get_autocommit(db)) return;  // the database already dropped the whole transaction
    try {
        s_.conn_->exec("ROLLBACK TO " + name_);
        s_.conn_->exec("RELEASE " + name_);
    } catch (...) {
        s_.broken_ = true;
    }
}

// ---- process-wide engine -----------------------------------------------------------------------

namespace {
// The engine and the lock around swapping it: sessions are opened from more than one thread.
std::shared_ptr<Engine>& process_engine() {
    static std::shared_ptr<Engine> engine;
    return engine;
}
std::recursive_mutex& engine_mutex() {
    static std::recursive_mutex m;
    return m;
}
}  // namespace

std::unique_ptr<Engine> make_engine(const QString& url) {
    return std::make_unique<Engine>(url.isEmpty() ? config::database_url() : url);
}

Engine& init_engine(const QString& url) {
    const std::lock_guard lock(engine_mutex());
    auto& e = process_engine();
    if (e) e->dispose();
    e = std::shared_ptr<Engine>(make_engine(url));
    return *e;
}

Engine& get_engine() {
    const std::lock_guard lock(engine_mutex());
    if (!process_engine()) init_engine();
    return *process_engine();
}

std::unique_ptr<Session> new_session(bool write) {
    std::shared_ptr<Engine> engine;
    {
        const std::lock_guard lock(engine_mutex());
        get_engine();
        engine = process_engine();
    }
    return std::make_unique<Session>(std::move(engine), write);
}

Session* joinable_session(bool write) {
    Session* outer = Session::current();
    if (outer && write && !outer->is_write()) {
        throw std::logic_error(
            "a write session_scope was opened inside a read session on the same thread; open the "
            "outer scope as a write session");
    }
    return outer;
}

}  // namespace darsova::db
