#pragma once
// The process's resident memory, for the rows that measure a peak: Linux's /proc/self/status.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace darsova::bench {

// A field of /proc/self/status in KiB: "VmRSS" now, "VmHWM" the peak.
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

}  // namespace darsova::bench
