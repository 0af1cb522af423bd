#pragma once
// A seam for the tests of running out of memory: the replaced global operator new of this test
// program can be told to throw std::bad_alloc at one chosen allocation of the calling thread, as
// an allocation that fails under memory pressure does (inside a container's insert, say). Not
// built under the address sanitizer, which brings its own operator new.
namespace darsova::testing {

// True when this program carries the seam.
bool allocation_failures_available();
// The n-th allocation by operator new on this thread from now on (1 is the next one) throws
// std::bad_alloc; the others succeed. 0 disarms (allocation_failed() keeps its answer).
void fail_allocation(long n);
// True once the armed allocation has failed (and the seam disarmed itself).
bool allocation_failed();

}  // namespace darsova::testing
