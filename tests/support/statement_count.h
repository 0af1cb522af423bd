#pragma once
// Counts the SQL statements that some work runs, so that a test can show that a read takes a fixed
// number of statements whatever the number of rows, and that a read writes nothing.
#include <sqlite3.h>

#include <functional>

#include "darsova/database/engine.h"

namespace darsova::testing {

struct StatementCount {
    int run = 0;
    int written = 0;  // statements that would change the database
};

// Runs fn inside a write session of its own (the sessions fn opens join it) and counts the
// statements that ran on its connection meanwhile. The session commits when fn returns.
inline StatementCount statements_counted(const std::function<void()>& fn) {
    return db::session_scope(db::Write, [&](db::Session& s) {
        s.scalar<long long>("SELECT 1");  // the connection is open from here
        sqlite3* handle = s.connection().handle();
        StatementCount count;
        sqlite3_trace_v2(
            handle, SQLITE_TRACE_STMT,
            [](unsigned, void* n, void* stmt, void*) {
                auto* c = static_cast<StatementCount*>(n);
                ++c->run;
                if (!sqlite3_stmt_readonly(static_cast<sqlite3_stmt*>(stmt))) ++c->written;
                return 0;
            },
            &count);
        struct Untrace {
            sqlite3* h;
            ~Untrace() { sqlite3_trace_v2(h, 0, nullptr, nullptr); }
        } untrace{handle};
        fn();
        return count;
    });
}

// How many statements fn runs (see statements_counted).
inline int statements_run(const std::function<void()>& fn) {
    return statements_counted(fn).run;
}

}  // namespace darsova::testing
