// The dashboard, reached through the program's window on the centre (the administrator's first
// page), a row of darsova_bench_pages:
//   "dashboard_refresh" one refresh as the window makes it on each showing: its three reads (the
//                       dashboard's figures, the publisher's settings, the transport switch), the
//                       cards, alerts and finance ring filled, up to the page's next paint.
#include <benchmark/benchmark.h>

#include <chrono>
#include <exception>

#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/main_window.h"
#include "darsova/ui/modules/dashboard/dashboard_page.h"
#include "declared_row.h"
#include "window_fixture.h"

namespace darsova::bench {
namespace {

void BM_DashboardRefresh(benchmark::State& state) {
    ui::components::ScriptedPrompts prompts;
    try {
        auto window = open_main_window();
        auto* page =
            qobject_cast<ui::dashboard::DashboardPage*>(window->open_page(QStringLiteral("dashboard")));
        if (!page) throw std::runtime_error("the window has no dashboard");
        const auto area = page_area(*window);
        for (auto _ : state) {
            const auto started = std::chrono::steady_clock::now();
            act_until_painted([&] { page->refresh(); }, area);
            state.SetIterationTime(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    declare_row(state, "one dashboard refresh, its three reads, until painted", 150, 300);
    if (prompts.calls().size()) state.SkipWithError("the page reported a failure");
}

}  // namespace

BENCHMARK(BM_DashboardRefresh)
    ->Name("dashboard_refresh")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->Iterations(10);

}  // namespace darsova::bench
