#pragma once
// The installed self-test ("darsova --autotest <report.json>"): five named steps run on a
// throw-away data folder, so that no real data is read or changed, check what depends on how the
// program and its resources were installed (migrations, catalogues, PDF fonts, the Excel writer
// and reader, the widgets and every page of the navigation); then the JSON report.

namespace darsova::selftest {

// Runs the five steps whatever their results, writes the report at report_path (relative to the
// current folder; replaced when present) and returns 0 when every step is "OK", else 1. Also 1,
// with no report, when the temporary folder cannot be made or the report cannot be written.
int run(const char* report_path);

}  // namespace darsova::selftest
