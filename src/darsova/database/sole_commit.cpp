#include "darsova/database/sole_commit.h"

#include <exception>
#include <utility>

namespace darsova::db {

namespace {

// The connection's own view: it moves with the commits of every other connection, never with its
// own. None when it cannot be read: a handler run after the commit must not make it look failed.
std::optional<long long> own_view(Connection& c) {
    try {
        auto st = c.prepare("PRAGMA data_version");
        if (!st.step()) return std::nullopt;
        return st.column_int64(0);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<long long> shared_view() {
    try {
        return get_engine().data_version();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

void on_sole_commit(Session& s, long long seen, std::function<void(std::optional<long long>)> done) {
    // Outside a write transaction no lock keeps the others from committing before this one.
    if (!s.is_write() || !s.in_transaction()) {
        s.on_end([done = std::move(done)](bool) { done(std::nullopt); });
        return;
    }
    // The lock is held from here to the commit: nobody commits in between.
    const bool alone_so_far = shared_view() == seen;
    Connection* writer = &s.connection();
    const auto before = own_view(*writer);
    s.on_end([done = std::move(done), alone_so_far, writer, before](bool committed) {
        if (!committed || !alone_so_far || !before) return done(std::nullopt);
        const auto after = shared_view();
        // Read after the shared version: unchanged, nobody committed between the lock and here.
        if (!after || own_view(*writer) != before) return done(std::nullopt);
        done(after);
    });
}

}  // namespace darsova::db
