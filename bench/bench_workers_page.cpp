// The workers page reached through the program's window on the centre's copy prepared as a manager
// meets it (workers_fixture.h: school transport on, licences, every staff category declared, 20
// salaried people per 30 drivers). Rows of darsova_bench_pages:
//   "workers_page_open" the page shown again through the navigation with the drivers tab in front,
//                       its drivers read and listed, timed to the page's paint;
//   "staff_tab_open"    the cleaning staff tab brought to the front: its people read and listed,
//                       timed to the page's next paint.
#include <benchmark/benchmark.h>

#include <QString>
#include <QTabWidget>
#include <chrono>
#include <exception>
#include <memory>
#include <stdexcept>

#include "centre_fixture.h"
#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/main_window.h"
#include "darsova/ui/modules/drivers/drivers_tab.h"
#include "darsova/ui/modules/staff/staff_manage_tab.h"
#include "darsova/ui/modules/workers/workers_page.h"
#include "declared_row.h"
#include "named_widget.h"
#include "window_fixture.h"
#include "workers_fixture.h"

namespace darsova::bench {
namespace {

const QString CLEANING = QStringLiteral("SAL_NETTOYAGE");

void BM_WorkersPageOpen(benchmark::State& state) {
    ui::components::ScriptedPrompts prompts;
    try {
        auto opened = open_workers();
        for (auto _ : state) {
            state.PauseTiming();
            navigate_ms(*opened.window, QStringLiteral("students"));
            state.ResumeTiming();
            state.SetIterationTime(navigate_ms(*opened.window, QStringLiteral("workers")) / 1000.0);
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    declare_row(state, "workers page open (drivers tab in front), until painted", 50);
    if (prompts.calls().size()) state.SkipWithError("the page reported a failure");
}

void BM_StaffTabOpen(benchmark::State& state) {
    ui::components::ScriptedPrompts prompts;
    try {
        auto opened = open_workers();
        auto* tabs = named_widget<QTabWidget>(*opened.page, "workers_tabs");
        QWidget* drivers = named_widget<QWidget>(*opened.page, "workers_tab_drivers");
        QWidget* cleaning = named_widget<QWidget>(*opened.page, "workers_tab_cleaning");
        tabs->setCurrentWidget(cleaning);  // built once, as on the user's first visit
        if (!named_widget<ui::components::DataTable>(*opened.page->staff(CLEANING), "staff_table")
                 ->model()
                 ->rowCount())
            throw std::runtime_error("no staff listed");
        const auto area = page_area(*opened.window);
        for (auto _ : state) {
            state.PauseTiming();
            tabs->setCurrentWidget(drivers);
            state.ResumeTiming();
            const auto started = std::chrono::steady_clock::now();
            act_until_painted([&] { tabs->setCurrentWidget(cleaning); }, area);
            state.SetIterationTime(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    declare_row(state, "a staff tab brought to the front, read and painted", 30);
    if (prompts.calls().size()) state.SkipWithError("the page reported a failure");
}

}  // namespace

BENCHMARK(BM_WorkersPageOpen)
    ->Name("workers_page_open")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->Iterations(10);
BENCHMARK(BM_StaffTabOpen)
    ->Name("staff_tab_open")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->Iterations(10);

}  // namespace darsova::bench
