#pragma once
// One read or one write transaction of the benchmarks and the generator, as the screens run them.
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

}  // namespace darsova::bench
