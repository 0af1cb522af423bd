#pragma once
// The student import on the opened centre: a 1,500-line workbook written once per process from
// the centre's own districts and guardians, read and checked ("import_read") and committed in a
// write transaction that is rolled back after each run ("import_commit"). With
// DARSOVA_BENCH_IMPORT_MEMORY set, also the peak memory of reading the largest .csv and .xlsx the
// caps accept ("import_peak_memory_csv", "import_peak_memory_xlsx"; target 300 MB).
namespace darsova::bench {

void register_import_benchmarks();

}  // namespace darsova::bench
