// The timetable page reached through the program's window, rows of darsova_bench_pages (the large
// centre programmes some 240 weekly sessions a week):
//   "timetable_all_week"    a reload of the "all" view: every weekly session of the active year
//                           read, laid out in the week grid (blocks, row heights) and the list,
//                           timed to the page's paint;
//   "timetable_switch_view" a change of the kind of view (teacher, group, room, then all again,
//                           in turn): its choices and the sessions of the one kept read, laid out
//                           and painted.
#include <benchmark/benchmark.h>

#include <QComboBox>
#include <chrono>
#include <exception>
#include <memory>
#include <stdexcept>

#include "centre_fixture.h"
#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/main_window.h"
#include "darsova/ui/modules/timetable/timetable_page.h"
#include "declared_row.h"
#include "named_widget.h"
#include "window_fixture.h"

namespace darsova::bench {
namespace {

using ui::timetable::TimetablePage;

double seconds_since(std::chrono::steady_clock::time_point started) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

TimetablePage* timetable_page(ui::MainWindow& w) {
    const QString key = QStringLiteral("timetable");
    navigate_ms(w, key);
    auto* page = dynamic_cast<TimetablePage*>(w.built_page(key));
    if (!page) throw std::runtime_error("unexpected page class");
    return page;
}

void BM_TimetableAllWeek(benchmark::State& state) {
    ui::components::ScriptedPrompts prompts;
    int sessions = 0;
    try {
        auto w = open_main_window();
        TimetablePage* page = timetable_page(*w);
        for (auto _ : state) {
            const auto started = std::chrono::steady_clock::now();
            act_until_painted([&] { page->refresh(); }, page_area(*w));
            state.SetIterationTime(seconds_since(started));
        }
        sessions = named_widget<ui::components::DataTable>(*page, "timetable_list")->model()->rowCount();
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    declare_row(state, "timetable: all view of a week, read, laid out and painted", 50);
    state.counters["sessions"] = sessions;
    if (prompts.calls().size() || sessions == 0) state.SkipWithError("the week did not show");
}

void BM_TimetableSwitchView(benchmark::State& state) {
    ui::components::ScriptedPrompts prompts;
    try {
        auto w = open_main_window();
        auto* view_kind = named_widget<QComboBox>(*timetable_page(*w), "timetable_view");
        int kind = 0;
        for (auto _ : state) {
            kind = (kind + 1) % view_kind->count();
            const auto started = std::chrono::steady_clock::now();
            act_until_painted([&] { view_kind->setCurrentIndex(kind); }, page_area(*w));
            state.SetIterationTime(seconds_since(started));
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    declare_row(state, "timetable: switching view (teacher, group, room, all), until painted", 30);
    if (prompts.calls().size()) state.SkipWithError("the page reported a failure");
}

}  // namespace

BENCHMARK(BM_TimetableAllWeek)
    ->Name("timetable_all_week")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(8)
    ->Repetitions(5);
BENCHMARK(BM_TimetableSwitchView)
    ->Name("timetable_switch_view")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(8)
    ->Repetitions(5);

}  // namespace darsova::bench
