// The driver and salaried-staff pay tabs on the centre's copy prepared as a manager meets it
// (workers_fixture.h: school transport on, every staff category declared, 20 salaried people per 30
// drivers), rows of darsova_bench_pages. The program's window is opened first, so that the
// application is dressed as the program dresses it (theme and style sheet); each tab is then shown
// on its own at a laptop's page size with a person selected, since the expenses-and-payroll page
// does not hold these tabs yet. Timed: one reload of the chosen month, to the tab's paint (the
// month overview in its write transaction, the rows and the totals, then the selected person's
// detail). The first load, which opens the month's missing periods, is left out of the timing.
//   "pay_tab_drivers_month" the current month of the drivers paid that month;
//   "pay_tab_staff_month"   the current month of the cleaning staff, the largest category (the
//                           overview reads every category's month).
#include <benchmark/benchmark.h>

#include <QString>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>

#include "centre_fixture.h"
#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/main_window.h"
#include "darsova/ui/modules/payroll/driver_pay_tab.h"
#include "darsova/ui/modules/payroll/staff_pay_tab.h"
#include "declared_row.h"
#include "named_widget.h"
#include "window_fixture.h"
#include "workers_fixture.h"

namespace darsova::bench {
namespace {

// Shows the tab at a laptop's page size, loads it once with its first person selected, then times
// its reloads to its paint. Returns the rows listed.
int time_reloads(
    benchmark::State& state,
    const std::function<std::unique_ptr<ui::payroll::SalaryPayTab>(ui::components::AppContext&)>& make) {
    prepare_workers();
    auto window = open_main_window();
    ui::components::AppContext ctx{centre().actor, centre().year_id};
    auto tab = make(ctx);
    tab->resize(1150, 620);
    tab->show();
    const auto root = [&] { return static_cast<QWidget*>(tab.get()); };
    act_until_painted([&] { tab->refresh(); }, root);
    auto* table = named_widget<ui::components::DataTable>(*tab, "payroll_summary");
    const QVariant first = table->model()->rowCount() > 0 ? table->model()->id(0) : QVariant();
    if (first.isValid()) act_until_painted([&] { table->select_id(first); }, root);
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        act_until_painted([&] { tab->refresh(); }, root);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    }
    return table->model()->rowCount();
}

void BM_PayTabDriversMonth(benchmark::State& state) {
    ui::components::ScriptedPrompts prompts;
    int rows = 0;
    try {
        rows = time_reloads(state, [](ui::components::AppContext& ctx) {
            return std::make_unique<ui::payroll::DriverPayTab>(ctx);
        });
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    declare_row(state, "driver pay tab: month of 30 drivers", 50, 150);
    state.counters["rows"] = rows;
    if (rows == 0) state.SkipWithError("no driver listed");
    if (prompts.calls().size()) state.SkipWithError("the tab reported a failure");
}

void BM_PayTabStaffMonth(benchmark::State& state) {
    ui::components::ScriptedPrompts prompts;
    int rows = 0;
    try {
        rows = time_reloads(state, [](ui::components::AppContext& ctx) {
            return std::make_unique<ui::payroll::StaffPayTab>(ctx, QStringLiteral("SAL_NETTOYAGE"));
        });
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    declare_row(state, "staff pay tab: month of 20", 50, 150);
    state.counters["rows"] = rows;
    if (rows == 0) state.SkipWithError("no staff listed");
    if (prompts.calls().size()) state.SkipWithError("the tab reported a failure");
}

}  // namespace

BENCHMARK(BM_PayTabDriversMonth)
    ->Name("pay_tab_drivers_month")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->Iterations(10);
BENCHMARK(BM_PayTabStaffMonth)
    ->Name("pay_tab_staff_month")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->Iterations(10);

}  // namespace darsova::bench
