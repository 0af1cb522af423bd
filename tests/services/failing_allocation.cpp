/*
 * Keeps a countdown per thread that fail_allocation() sets and the replaced operator new lowers,
 * so arming one thread leaves the allocations of the others alone.
 */
#include "failing_allocation.h"

#include <cstdlib>
#include <new>

namespace darsova::testing {
namespace {
thread_local long countdown = 0;
thread_local bool failed = false;
}  // namespace

#if defined(__SANITIZE_ADDRESS__)
bool allocation_failures_available() {
    return false;
}
#else
bool allocation_failures_available() {
    return true;
}
#endif

void fail_allocation(long n) {
    countdown = n;
    if (n > 0) failed = false;
}

bool allocation_failed() {
    return failed;
}

}  // namespace darsova::testing

#if !defined(__SANITIZE_ADDRESS__)
// The array and non-throwing forms of the library call this one.
void* operator new(std::size_t size) {
    using namespace darsova::testing;
    // After fail_allocation(2) the first call leaves 1 and is served, the second reaches 0 and
    // throws; at 0 the countdown no longer moves.
    if (countdown > 0 && --countdown == 0) {
        failed = true;
        throw std::bad_alloc();
    }
    // malloc(0) may return null, which would read as exhausted memory.
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept {
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#endif
