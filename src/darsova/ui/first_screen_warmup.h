#pragma once
// The first sign-in of the day finds the database on disk, not in the system's cache: the
// dashboard's read, the first thing the new window does, then waits for hundreds of pages one at a
// time. While the login dialog derives the password's key (a few hundred milliseconds of one core,
// the window's thread idle), this runs the dashboard's reads on threads of their own, each on its
// own read-only connection, and drops what they return: the pages they touch come into the cache,
// and the dashboard's own read after the sign-in finds them there. It shows nothing and decides
// nothing; a failure is ignored (the dashboard's own read reports it).
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct sqlite3;

namespace darsova::ui {

class FirstScreenWarmup {
  public:
    // Starts the reads.
    FirstScreenWarmup();
    // Stops what is left of them (interrupted between two pages) and waits for their threads.
    ~FirstScreenWarmup();
    FirstScreenWarmup(const FirstScreenWarmup&) = delete;
    FirstScreenWarmup& operator=(const FirstScreenWarmup&) = delete;

    // Blocks until every read has ended (tests).
    void wait();

  private:
    // Runs one part of the reads in a read session, its connection interruptible meanwhile.
    void read_part(int part);

    std::atomic<bool> stop_{false};
    std::mutex mutex_;               // guards running_
    std::vector<sqlite3*> running_;  // the connections reading now
    std::vector<std::thread> threads_;
};

}  // namespace darsova::ui
