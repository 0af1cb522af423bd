/*
 * Reaches the running work's Progress through a thread-local pointer. Each scope restores the
 * pointer it replaced, so scopes nest and must end in reverse order on their own thread.
 */
#include "darsova/foundation/progress.h"

namespace darsova::progress {

namespace {
thread_local Progress* installed = nullptr;
}  // namespace

const char* Cancelled::what() const noexcept {
    return "cancelled by the user";
}

ProgressScope::ProgressScope(Progress& p) : previous_(installed) {
    installed = &p;
}

ProgressScope::~ProgressScope() {
    installed = previous_;
}

Progress* current() {
    return installed;
}

void check() {
    if (installed && installed->cancelled()) throw Cancelled();
}

void advance(std::int64_t done, std::int64_t total) {
    if (!installed) return;
    // Stored before the check, so the count stands even when Cancelled is thrown.
    installed->set(done, total);
    check();
}

}  // namespace darsova::progress
