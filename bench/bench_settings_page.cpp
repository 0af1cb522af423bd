// The settings page reached through the program's window, rows of darsova_bench_pages:
//   "settings_page_open"         the page built on its first opening in a new window (the centre
//                                tab in front, built and read), to its first paint;
//   "settings_payments_tab_open" the payments tab brought to the front for the first time (its
//                                reference editor built, the prefix and the modes read), painted.
// A new window is made for each run, untimed, so that every run meets the page unbuilt.
#include <benchmark/benchmark.h>

#include <QTabWidget>
#include <chrono>
#include <exception>
#include <functional>
#include <stdexcept>

#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/main_window.h"
#include "darsova/ui/modules/settings/settings_page.h"
#include "declared_row.h"
#include "named_widget.h"
#include "window_fixture.h"

namespace darsova::bench {
namespace {

const QString KEY = QStringLiteral("settings");

// Each run in a new window (made and closed untimed), so that every run meets the page unbuilt:
// `run` does what is timed and returns its seconds.
void in_new_windows(benchmark::State& state, const char* label,
                    const std::function<double(ui::MainWindow&)>& run) {
    ui::components::ScriptedPrompts prompts;  // a failure must show up as a count, not a box
    try {
        for (auto _ : state) {
            state.PauseTiming();
            auto w = open_main_window();
            state.ResumeTiming();
            state.SetIterationTime(run(*w));
            state.PauseTiming();
            w.reset();
            state.ResumeTiming();
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    declare_row(state, label, 50);
    if (prompts.calls().size()) state.SkipWithError("the page reported a failure");
}

void BM_SettingsPageOpen(benchmark::State& state) {
    in_new_windows(state, "settings page, first open (built, centre tab read, first paint)",
                   [](ui::MainWindow& w) { return navigate_ms(w, KEY) / 1e3; });
}

void BM_SettingsPaymentsTabOpen(benchmark::State& state) {
    in_new_windows(state, "settings payments tab, first shown (built, read, painted)", [](ui::MainWindow& w) {
        navigate_ms(w, KEY);  // timed apart: the row is the tab's own first showing
        auto* page = dynamic_cast<ui::settings::SettingsPage*>(w.built_page(KEY));
        if (!page) throw std::runtime_error("unexpected page class");
        const auto started = std::chrono::steady_clock::now();
        bring_tab_to_front(w, named_widget<QTabWidget>(*page, "settings_tabs"),
                           named_widget<QWidget>(*page, "settings_payments"));
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    });
}

}  // namespace

BENCHMARK(BM_SettingsPageOpen)
    ->Name("settings_page_open")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->Iterations(5);
BENCHMARK(BM_SettingsPaymentsTabOpen)
    ->Name("settings_payments_tab_open")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->Iterations(5);

}  // namespace darsova::bench
