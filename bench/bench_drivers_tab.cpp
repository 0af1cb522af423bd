// The drivers tab of the workers page and the driver file, reached through the program's window on
// the centre's copy prepared as a manager meets it (workers_fixture.h), rows of darsova_bench_pages
// (the page's own open, drivers tab in front, is "workers_page_open"):
//   "drivers_tab_keystroke" one key typed in the search: the rows already read narrowed, no
//                           database read, timed to the page's next paint;
//   "driver_file_open"      the full file of the driver with the most history built, its heading
//                           and licences read, and painted.
#include <benchmark/benchmark.h>

#include <QLineEdit>
#include <QStackedWidget>
#include <QString>
#include <chrono>
#include <exception>
#include <iterator>
#include <memory>
#include <stdexcept>

#include "centre_fixture.h"
#include "darsova/database/engine.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/main_window.h"
#include "darsova/ui/modules/drivers/driver_file.h"
#include "darsova/ui/modules/drivers/drivers_tab.h"
#include "declared_row.h"
#include "named_widget.h"
#include "window_fixture.h"
#include "workers_fixture.h"

namespace darsova::bench {
namespace {

void BM_DriversTabKeystroke(benchmark::State& state) {
    ui::components::ScriptedPrompts prompts;
    try {
        auto opened = open_workers();
        auto* search = named_widget<QLineEdit>(*opened.page->drivers(), "drivers_search");
        const auto area = page_area(*opened.window);
        const QString texts[] = {QStringLiteral("c"), QStringLiteral("ch"), QStringLiteral("c")};
        std::size_t i = 0;
        for (auto _ : state) {
            const auto started = std::chrono::steady_clock::now();
            act_until_painted([&] { search->setText(texts[i++ % std::size(texts)]); }, area);
            state.SetIterationTime(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    declare_row(state, "one keystroke in the drivers search, until painted", 20);
    if (prompts.calls().size()) state.SkipWithError("the page reported a failure");
}

void BM_DriverFileOpen(benchmark::State& state) {
    ui::components::ScriptedPrompts prompts;
    try {
        auto opened = open_workers();
        const Id driver = db::session_scope(db::Read, [](db::Session& s) {
            return s
                .scalar<long long>(
                    "SELECT chauffeur_id FROM HISTORIQUE_STATUTS_CHAUFFEURS GROUP BY chauffeur_id "
                    "ORDER BY COUNT(*) DESC, chauffeur_id LIMIT 1")
                .value_or(prepare_workers());
        });
        auto& ctx = opened.window->ctx;
        for (auto _ : state) {
            const auto started = std::chrono::steady_clock::now();
            std::unique_ptr<ui::drivers::DriverFile> file;
            act_until_painted(
                [&] {
                    file = std::make_unique<ui::drivers::DriverFile>(ctx, driver, opened.page);
                    file->show();
                },
                [&] { return static_cast<QWidget*>(file.get()); });
            state.SetIterationTime(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
            state.PauseTiming();
            file.reset();
            state.ResumeTiming();
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    declare_row(state, "the full driver file built, read and painted", 30);
    if (prompts.calls().size()) state.SkipWithError("the page reported a failure");
}

}  // namespace

BENCHMARK(BM_DriversTabKeystroke)
    ->Name("drivers_tab_keystroke")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->Iterations(10);
BENCHMARK(BM_DriverFileOpen)
    ->Name("driver_file_open")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->Iterations(10);

}  // namespace darsova::bench
