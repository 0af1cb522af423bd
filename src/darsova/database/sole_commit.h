#pragma once
// Whether one write was the only change to the database over a stretch of time. A screen that
// knows what its own write changed can then read only that part again, and the rest of what it
// shows still stands: nothing else was committed since it read it (Engine::data_version).
#include <functional>
#include <optional>

#include "darsova/database/engine.h"

namespace darsova::db {

// Called inside the write session `s`, after its first statement (the write lock is then held).
// When the session commits, `done` gets the data version that shows the database as it stood at
// `seen` (a version read before) with this session's transaction and nothing else. It gets none
// when another connection committed since `seen`, or between this commit and the version read
// after it, when the session rolls back, or when a version cannot be read; then nothing can be
// said of what changed.
void on_sole_commit(Session& s, long long seen, std::function<void(std::optional<long long>)> done);

}  // namespace darsova::db
