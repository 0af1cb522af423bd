#pragma once
// Counts the SQL statements that some work runs, so that a test can show that a read takes a fixed
// number of statements whatever the number of rows, and that a read writes nothing.
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "darsova/database/engine.h"

namespace darsova::testing {

// Traces the statements of one connection while it lives: on_statement(data, statement, sql text).
class Trace {
  public:
    using OnStatement = int (*)(unsigned, void*, void*, void*);
    Trace(sqlite3* handle, OnStatement on_statement, void* data) : handle_(handle) {
        sqlite3_trace_v2(handle_, SQLITE_TRACE_STMT, on_statement, data);
    }
    ~Trace() { sqlite3_trace_v2(handle_, 0, nullptr, nullptr); }
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

  private:
    sqlite3* handle_;
};

struct StatementCount {
    int run = 0;
    int written = 0;  // statements that would change the database
};

namespace detail {
// Counted from whichever thread runs the traced statements.
struct Counts {
    std::atomic<int> run{0}, written{0};
    StatementCount value() const { return {run.load(), written.load()}; }
};
inline int count_statement(unsigned, void* counts, void* stmt, void*) {
    auto* c = static_cast<Counts*>(counts);
    ++c->run;
    if (!sqlite3_stmt_readonly(static_cast<sqlite3_stmt*>(stmt))) ++c->written;
    return 0;
}
}  // namespace detail

// Runs fn inside a write session of its own (the sessions fn opens join it) and counts the
// statements that ran on its connection meanwhile. The session commits when fn returns.
inline StatementCount statements_counted(const std::function<void()>& fn) {
    return db::session_scope(db::Write, [&](db::Session& s) {
        s.scalar<long long>("SELECT 1");  // the connection is open from here
        sqlite3* handle = s.connection().handle();
        detail::Counts count;
        const Trace trace(handle, detail::count_statement, &count);
        fn();
        return count.value();
    });
}

// As statements_counted, with the statements of the reads fn starts off this thread too (a page's
// read on a worker thread, which fn waits for): the connections the pool hands out next are traced
// whichever thread takes them, and fn runs inside a write session on one of them.
inline StatementCount statements_counted_on_every_thread(const std::function<void()>& fn) {
    db::Engine& engine = db::get_engine();
    // More than this thread's session and one worker's read ever hold at once.
    constexpr int kTraced = 3;
    std::vector<std::unique_ptr<db::Connection>> connections;
    for (int i = 0; i < kTraced; ++i) connections.push_back(engine.acquire());
    detail::Counts counts;
    std::vector<std::unique_ptr<Trace>> traces;
    for (auto& c : connections) {
        traces.push_back(std::make_unique<Trace>(c->handle(), detail::count_statement, &counts));
        engine.release(std::move(c));
    }
    db::session_scope(db::Write, [&](db::Session&) { fn(); });
    return counts.value();
}

// How many statements fn runs (see statements_counted).
inline int statements_run(const std::function<void()>& fn) {
    return statements_counted(fn).run;
}

// The SQL text of every statement fn runs on this thread, in the sessions fn opens and commits
// itself (statements_counted would join them into one, which commits only at its end): the
// connection the pool hands to the next session is traced, and every session of fn gets it back.
inline std::vector<std::string> statements_traced(const std::function<void()>& fn) {
    db::Engine& engine = db::get_engine();
    auto connection = engine.acquire();
    sqlite3* handle = connection->handle();
    engine.release(std::move(connection));
    std::vector<std::string> sql;
    const Trace trace(
        handle,
        [](unsigned, void* out, void*, void* text) {
            static_cast<std::vector<std::string>*>(out)->emplace_back(static_cast<const char*>(text));
            return 0;
        },
        &sql);
    fn();
    return sql;
}

// How many times `part` runs whole and in order within `all`, without overlap.
inline int runs_of(const std::vector<std::string>& all, const std::vector<std::string>& part) {
    if (part.empty()) return 0;
    int n = 0;
    for (std::size_t i = 0; i + part.size() <= all.size();) {
        if (std::equal(part.begin(), part.end(), all.begin() + static_cast<std::ptrdiff_t>(i))) {
            ++n;
            i += part.size();
        } else {
            ++i;
        }
    }
    return n;
}

}  // namespace darsova::testing
