#pragma once
// One read or one write transaction of the benchmarks and the generator, as the screens run them.
#include <sqlite3.h>

#include <string>
#include <utility>

#include "darsova/database/engine.h"

namespace darsova::bench {

template <class Fn>
auto read(Fn&& fn) {
    return db::session_scope(db::Read, std::forward<Fn>(fn));
}
template <class Fn>
auto write(Fn&& fn) {
    return db::session_scope(db::Write, std::forward<Fn>(fn));
}

// The session's connection for plain SQLite calls, its transaction begun first: the session begins
// it only at its own first statement, and calls on the bare handle before that would each commit
// on their own.
inline sqlite3* raw_handle(db::Session& s) {
    if (!s.in_transaction()) s.prepare(std::string("SELECT 1"));
    return s.connection().handle();
}

}  // namespace darsova::bench
