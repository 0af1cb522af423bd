#pragma once

namespace darsova::selftest {

// Runs the installed self-test in a temporary data folder and writes the JSON report; 0 when
// every check passed.
int run(const char* report_path);

}  // namespace darsova::selftest
