#pragma once
// What a benchmark declares of its own row in the table (see "Adding a row" in README.md), and its
// first-call twin: the same read once, the database file dropped from the page cache and the
// engine's connections opened anew, so that nothing of it is in memory.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>

#include "darsova/database/engine.h"
#include "darsova/services/backup/backups.h"
#include "drop_cache.h"

namespace darsova::bench {

inline void declare_row(benchmark::State& state, const char* label, double target_ms,
                        double target_x5_ms = 0) {
    state.SetLabel(label);
    state.counters["target_ms"] = target_ms;
    if (target_x5_ms > 0) state.counters["target_x5_ms"] = target_x5_ms;
}

// Registers "<name>_cold": one call of `call` on a cold database.
inline void register_cold(const std::string& name, std::function<void()> call) {
    benchmark::RegisterBenchmark((name + "_cold").c_str(),
                                 [call](benchmark::State& state) {
                                     for (auto _ : state) {
                                         state.PauseTiming();
                                         const QString file = services::backup::database_file();
                                         db::init_engine(db::get_engine().url());
                                         drop_from_page_cache(file.toLocal8Bit().constData());
                                         state.ResumeTiming();
                                         call();
                                     }
                                 })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1)
        ->Repetitions(1);
}

}  // namespace darsova::bench
