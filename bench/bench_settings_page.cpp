// The settings page reached through the program's window, rows of darsova_bench_pages:
//   "settings_page_open"         the page built on its first opening in a new window (the centre
//                                tab in front, built and read), to its first paint;
//   "settings_payments_tab_open" the payments tab brought to the front for the first time (its
//                                reference editor built, the prefix and the modes read), painted.
// A new window is made for each run, untimed, so that every run meets the page unbuilt.
#include <benchmark/benchmark.h>

#include <chrono>
#include <exception>
#include <stdexcept>

#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/main_window.h"
#include "darsova/ui/modules/settings/settings_page.h"
#include "declared_row.h"
#include "window_fixture.h"

namespace darsova::bench {
namespace {

const QString KEY = QStringLiteral("settings");

void BM_SettingsPageOpen(benchmark::State& state) {
    ui::components::ScriptedPrompts prompts;  // a failure must show up as a count, not a box
    try {
        for (auto _ : state) {
            state.PauseTiming();
            auto w = open_main_window();
            state.ResumeTiming();
            state.SetIterationTime(navigate_ms(*w, KEY) / 1e3);
            state.PauseTiming();
            w.reset();
            state.ResumeTiming();
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    declare_row(state, "settings page, first open (built, centre tab read, first paint)", 50);
    if (prompts.calls().size()) state.SkipWithError("the page reported a failure");
}

void BM_SettingsPaymentsTabOpen(benchmark::State& state) {
    ui::components::ScriptedPrompts prompts;
    try {
        for (auto _ : state) {
            state.PauseTiming();
            auto w = open_main_window();
            navigate_ms(*w, KEY);
            auto* page = dynamic_cast<ui::settings::SettingsPage*>(w->pages.at(KEY));
            if (!page) throw std::runtime_error("unexpected page class");
            state.ResumeTiming();
            const auto started = std::chrono::steady_clock::now();
            bring_tab_to_front(*w, page->tabs, page->payments);
            state.SetIterationTime(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
            state.PauseTiming();
            w.reset();
            state.ResumeTiming();
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    declare_row(state, "settings payments tab, first shown (built, read, painted)", 50);
    if (prompts.calls().size()) state.SkipWithError("the page reported a failure");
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
