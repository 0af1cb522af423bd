// The program's peak memory on a generated centre, after every page has been opened:
//   darsova_bench_memory --centre=FOLDER [Google Benchmark flags]
// One process dressed as the program (theme, palette, style sheet, saved language), its main window
// shown, then every page of the page registry opened through the navigation in its order, each up
// to its first paint, and every tab of its tab widgets brought to the front in turn (a tab is built
// on its first show; pages live as long as the window, so they all stand at the end); the row is
// the process's resident high-water mark (VmHWM of /proc/self/status) at that point: < 150 MB on the
// large centre, < 250 MB on the five-times centre.
#include <benchmark/benchmark.h>

#include <QStackedWidget>
#include <QTabWidget>
#include <exception>
#include <fstream>
#include <set>
#include <string>

#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/main_window.h"
#include "screens_main.h"
#include "window_fixture.h"

namespace darsova::bench {
namespace {

// A field of /proc/self/status, in kB.
long status_kb(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
    return 0;
}

// Every enabled tab of the tab widgets shown under `root` brought to the front once, and so on in
// each tab (a tab's own tabs are built with it).
void open_tabs_in(ui::MainWindow& w, QWidget* root, std::set<QTabWidget*>& seen) {
    for (QTabWidget* tabs : root->findChildren<QTabWidget*>()) {
        if (!tabs->isVisible() || !seen.insert(tabs).second) continue;
        for (int i = 0; i < tabs->count(); ++i) {
            if (!tabs->isTabEnabled(i)) continue;
            bring_tab_to_front(w, tabs, tabs->widget(i));
            open_tabs_in(w, tabs->widget(i), seen);
        }
    }
}

void BM_PeakMemoryPages(benchmark::State& state) {
    ui::components::ScriptedPrompts prompts;  // a failure must show up as a count, not a box
    int pages = 0;
    try {
        for (auto _ : state) {
            auto w = open_main_window();
            for (const QString& key : registry_keys()) {
                state.SetIterationTime(navigate_ms(*w, key) / 1e3);
                std::set<QTabWidget*> seen;
                open_tabs_in(*w, w->shown_area(), seen);
                ++pages;
            }
            state.counters["peak_rss_mb"] = static_cast<double>(status_kb("VmHWM")) / 1024.0;
            state.counters["rss_mb"] = static_cast<double>(status_kb("VmRSS")) / 1024.0;
            // The program's own heap in that total, without the mapped libraries and files.
            state.counters["heap_mb"] = static_cast<double>(status_kb("RssAnon")) / 1024.0;
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    state.SetLabel("peak memory of the program after opening every page");
    state.counters["target_mb"] = 150;
    state.counters["target_x5_mb"] = 250;
    state.counters["pages"] = pages;
    if (prompts.calls().size()) state.SkipWithError("a page reported a failure");
}

void register_all() {
    benchmark::RegisterBenchmark("peak_memory_pages", BM_PeakMemoryPages)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(1);
}

}  // namespace
}  // namespace darsova::bench

int main(int argc, char** argv) {
    return darsova::bench::run_screens_on_centre(argc, argv, "darsova_bench_memory",
                                                 darsova::bench::register_all);
}
