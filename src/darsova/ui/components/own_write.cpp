/*
 * Decides whether a reload can be limited to the one part just written. reading() notes the
 * database's version and compares it with what the last write left; writing() arms the commit
 * handler that leaves it.
 */
#include "darsova/ui/components/own_write.h"

#include <exception>

#include "darsova/database/engine.h"
#include "darsova/database/sole_commit.h"

namespace darsova::ui::components {

namespace {

std::optional<long long> data_version() {
    try {
        return db::get_engine().data_version();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

OwnWrite::OwnWrite() : state_(std::make_shared<State>()) {}

std::optional<std::int64_t> OwnWrite::reading() {
    State& st = *state_;
    // Taken before the read: a commit while it runs makes the next reload read everything.
    st.read_at = data_version();
    std::optional<std::int64_t> part;
    // If the write left version 8, a reload at 8 gets the part, while one at 9 gets none.
    if (st.read_at && st.written_at == st.read_at) part = st.part;
    st.part.reset();
    st.written_at.reset();
    return part;
}

void OwnWrite::read_failed() {
    state_->read_at.reset();
}

void OwnWrite::writing(db::Session& s, std::int64_t part) {
    state_->part.reset();
    state_->written_at.reset();
    if (!state_->read_at) return;
    // The handler holds the state itself, so it can run after this object is gone.
    db::on_sole_commit(s, *state_->read_at, [state = state_, part](std::optional<long long> version) {
        if (!version) return;
        state->part = part;
        state->written_at = version;
    });
}

}  // namespace darsova::ui::components
