#pragma once
// The student import on the opened centre: a 1,500-line workbook written from the centre's own
// districts and guardians, read and checked ("import_read") and committed in one write transaction
// ("import_commit": the rows it added are taken away again after each run, untimed, so that every
// run imports into the same centre). With DARSOVA_BENCH_IMPORT_MEMORY set, also the peak memory of
// reading the largest .csv and .xlsx the caps accept ("import_peak_memory_csv",
// "import_peak_memory_xlsx"; target 300 MB).
namespace darsova::bench {

// The reads: run before the benchmarks that write.
void register_import_read_benchmarks();
// The commit, which writes on the process's copy of the centre.
void register_import_commit_benchmarks();

}  // namespace darsova::bench
