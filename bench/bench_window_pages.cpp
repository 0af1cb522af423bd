// Every page of the navigation as the user opens it, rows of darsova_bench_pages: the program's
// window (window_fixture.h) shown on its first page, then the page's entry clicked, timed to the
// first paint of the page with its list filled.
//   "page_<key>_first_open"  the page built, its first read and its first paint, as the first page
//       the user opens after signing in: one per process (run.sh runs each benchmark in a process
//       of its own, five times on each centre); the window opens on the dashboard, so for it the
//       dashboard the window built is dropped first (another page shown, untimed) and the timed
//       open builds it anew;
//   "page_<key>_later_open"  coming back to the page from the dashboard through the navigation
//       (the page exists: it is reloaded and painted again); the dashboard shown between runs,
//       untimed.
// Targets: < 150 ms on the large centre and < 300 ms on the five-times centre, both rows.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QPixmap>
#include <QStackedWidget>
#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>

#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/main_window.h"
#include "declared_row.h"
#include "window_fixture.h"

namespace darsova::bench {
namespace {

constexpr double kTargetMs = 150;
constexpr double kTargetX5Ms = 300;

void declare_page_row(benchmark::State& state, const QString& key, const char* what, int rows) {
    const std::string label = key.toStdString() + " page, " + what;
    declare_row(state, label.c_str(), kTargetMs, kTargetX5Ms);
    state.counters["rows_shown"] = rows;
}

void page_first_open(benchmark::State& state, const QString& key) {
    ui::components::ScriptedPrompts prompts;  // a failure must show up as a count, not a box
    int rows = 0;
    try {
        for (auto _ : state) {
            auto w = open_main_window();
            if (w->built_page(key)) drop_first_page(*w, key);
            state.SetIterationTime(navigate_ms(*w, key) / 1e3);
            rows = shown_rows(*w);
            // A picture of what was timed, on request (untimed): DARSOVA_BENCH_SHOTS=FOLDER.
            if (const QString shots = qEnvironmentVariable("DARSOVA_BENCH_SHOTS"); !shots.isEmpty())
                w->grab().save(QDir(shots).filePath(key + QStringLiteral(".png")));
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    declare_page_row(state, key, "first open (built, read, first paint)", rows);
    if (prompts.calls().size()) state.SkipWithError("the page reported a failure");
}

void page_later_open(benchmark::State& state, const QString& key) {
    ui::components::ScriptedPrompts prompts;
    int rows = 0;
    try {
        auto w = open_main_window();
        navigate_ms(*w, key);
        for (auto _ : state) {
            navigate_ms(*w, QStringLiteral("dashboard"));
            state.SetIterationTime(navigate_ms(*w, key) / 1e3);
        }
        rows = shown_rows(*w);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    declare_page_row(state, key, "opened again from the navigation (reloaded, painted)", rows);
    // Its reload reads on the window's thread, which it holds until painted, on the ten-times
    // centre too.
    if (key == QLatin1String("registrations")) state.counters["target_x10_ms"] = 100;
    if (prompts.calls().size()) state.SkipWithError("the page reported a failure");
}

}  // namespace

void register_window_pages() {
    for (const QString& key : registry_keys()) {
        const std::string name = "page_" + key.toStdString();
        benchmark::RegisterBenchmark((name + "_first_open").c_str(),
                                     [key](benchmark::State& s) { page_first_open(s, key); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1)
            ->Repetitions(1);
        benchmark::RegisterBenchmark((name + "_later_open").c_str(),
                                     [key](benchmark::State& s) { page_later_open(s, key); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(3)
            ->Repetitions(3);
    }
}

}  // namespace darsova::bench
