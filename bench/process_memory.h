#pragma once
// The process's resident memory, for the rows that measure a peak: Linux's /proc/self/status.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

namespace darsova::bench {

// A field of /proc/self/status in KiB: "VmRSS" now, "VmHWM" the peak, "RssAnon" the anonymous
// part of VmRSS (the program's own heap and stacks, without the mapped libraries and files).
inline long status_kb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field) + 1);
    return 0;
}

// Starts a new peak from the memory held now (Linux resets VmHWM on "5" in clear_refs); what is
// held now, in KiB.
inline long reset_peak_kb() {
    std::ofstream("/proc/self/clear_refs") << "5";
    return status_kb("VmRSS");
}

// The highest RssAnon seen while it lives, sampled every millisecond on a thread of its own (the
// kernel keeps no peak of it), in KiB.
class AnonPeak {
  public:
    AnonPeak()
        : peak_(status_kb("RssAnon")), thread_([this] {
              while (!stop_.load()) {
                  const long now = status_kb("RssAnon");
                  long seen = peak_.load();
                  while (now > seen && !peak_.compare_exchange_weak(seen, now)) {
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
              }
          }) {}
    ~AnonPeak() { stop(); }
    long stop() {
        if (thread_.joinable()) {
            stop_.store(true);
            thread_.join();
        }
        return std::max(peak_.load(), status_kb("RssAnon"));
    }

  private:
    std::atomic<long> peak_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace darsova::bench
