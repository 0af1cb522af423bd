#pragma once
// How long work running off the window's thread hears that its user gave up, and tells how far it
// got. The work's thread installs a Progress (ProgressScope); the loops of long work (a document's
// pages, an export's rows) call check() and advance() as they go, which cost nothing on a thread
// without one.
#include <atomic>
#include <cstdint>
#include <exception>

namespace darsova::progress {

// Thrown by check() once the user has asked to stop: the work unwinds, nothing it began is kept.
class Cancelled : public std::exception {
  public:
    const char* what() const noexcept override;
};

// Shared between the work's thread and the window's thread.
class Progress {
  public:
    void cancel() noexcept { cancelled_ = true; }
    bool cancelled() const noexcept { return cancelled_; }
    // How far the work got: `done` out of `total` steps (total 0: unknown).
    void set(std::int64_t done, std::int64_t total) noexcept {
        total_ = total;
        done_ = done;
    }
    std::int64_t done() const noexcept { return done_; }
    std::int64_t total() const noexcept { return total_; }

  private:
    std::atomic<bool> cancelled_{false};
    std::atomic<std::int64_t> done_{0};
    std::atomic<std::int64_t> total_{0};
};

// Makes `p` the calling thread's Progress while it lives.
class ProgressScope {
  public:
    explicit ProgressScope(Progress& p);
    ~ProgressScope();
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

  private:
    Progress* previous_;
};

// The calling thread's Progress, or nullptr.
Progress* current();
// Throws Cancelled when the calling thread's work was cancelled.
void check();
// Tells the calling thread's Progress how far the work got, then checks for a cancel.
void advance(std::int64_t done, std::int64_t total);

}  // namespace darsova::progress
