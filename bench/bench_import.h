#pragma once
// The student import on the opened centre: a 1,500-line workbook written once per process from
// the centre's own districts and guardians, read and checked ("import_read") and committed in a
// write transaction that is rolled back after each run ("import_commit").
namespace darsova::bench {

void register_import_benchmarks();

}  // namespace darsova::bench
