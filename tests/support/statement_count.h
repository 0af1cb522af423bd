#pragma once
// Counts the SQL statements that some work runs, so that a test can show that a read takes a fixed
// number of statements whatever the number of rows.
#include <sqlite3.h>

#include <functional>

#include "darsova/database/engine.h"

namespace darsova::testing {

// Runs fn inside a write session of its own (the sessions fn opens join it) and returns how many
// statements ran on its connection meanwhile. The session commits when fn returns.
inline int statements_run(const std::function<void()>& fn) {
    return db::session_scope(db::Write, [&](db::Session& s) {
        s.scalar<long long>("SELECT 1");  // the connection is open from here
        sqlite3* handle = s.connection().handle();
        int count = 0;
        sqlite3_trace_v2(
            handle, SQLITE_TRACE_STMT,
            [](unsigned, void* n, void*, void*) {
                ++*static_cast<int*>(n);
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

}  // namespace darsova::testing
