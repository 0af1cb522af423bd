// The vehicles and drivers' alerts tabs of the transport page, reached through the program's
// window on the centre's copy with school transport on, rows of darsova_bench_pages:
//   "vehicles_tab"  the vehicles tab brought to the front (built on its first show, read, then
//                   read again on every later visit), timed to the page's next paint;
//   "transport_alerts_tab" the same for the drivers' alerts, computed afresh for today on each visit.
// Between two timed visits the groups tab is brought back to the front, untimed.
#include <benchmark/benchmark.h>

#include <QTabWidget>
#include <chrono>
#include <exception>
#include <memory>
#include <stdexcept>

#include "centre_fixture.h"
#include "darsova/database/engine.h"
#include "darsova/services/settings/settings.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/main_window.h"
#include "darsova/ui/modules/transport/transport_page.h"
#include "declared_row.h"
#include "named_widget.h"
#include "window_fixture.h"

namespace darsova::bench {
namespace {

using ui::transport::TransportPage;

struct OpenedTransport {
    std::unique_ptr<ui::MainWindow> window;
    TransportPage* page = nullptr;
};

OpenedTransport open_transport() {
    db::session_scope(db::Write, [](db::Session& s) {
        services::settings::save_transport_choice(s, centre().actor, true);
    });
    OpenedTransport out;
    out.window = open_main_window();
    const QString key = QStringLiteral("transport");
    navigate_ms(*out.window, key);
    out.page = dynamic_cast<TransportPage*>(out.window->built_page(key));
    if (!out.page) throw std::runtime_error("unexpected page class");
    return out;
}

// Times the tab named `tab` brought to the front, the groups tab in front before each visit.
void time_tab_visits(benchmark::State& state, const char* tab) {
    auto opened = open_transport();
    auto& window = *opened.window;
    const TransportPage& page = *opened.page;
    auto* tabs = named_widget<QTabWidget>(page, "transport_tabs");
    QWidget* groups = named_widget<QWidget>(page, "transport_tab_groups");
    QWidget* timed = named_widget<QWidget>(page, tab);
    for (auto _ : state) {
        state.PauseTiming();
        bring_tab_to_front(window, tabs, groups);
        state.ResumeTiming();
        const auto started = std::chrono::steady_clock::now();
        bring_tab_to_front(window, tabs, timed);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    }
    if (shown_rows(window) == 0) throw std::runtime_error("the tab shows no row");
}

void BM_VehiclesTab(benchmark::State& state) {
    ui::components::ScriptedPrompts prompts;
    try {
        time_tab_visits(state, "transport_tab_vehicles");
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    declare_row(state, "vehicles tab brought to the front, read and painted", 30, 150);
    if (prompts.calls().size()) state.SkipWithError("the page reported a failure");
}

void BM_AlertsTab(benchmark::State& state) {
    ui::components::ScriptedPrompts prompts;
    try {
        time_tab_visits(state, "transport_tab_alerts");
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    declare_row(state, "transport alerts tab brought to the front, computed and painted", 30, 150);
    if (prompts.calls().size()) state.SkipWithError("the page reported a failure");
}

}  // namespace

BENCHMARK(BM_VehiclesTab)
    ->Name("vehicles_tab")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->Iterations(10);
BENCHMARK(BM_AlertsTab)
    ->Name("transport_alerts_tab")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->Iterations(10);

}  // namespace darsova::bench
