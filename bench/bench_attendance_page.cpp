// The attendance page on the opened centre, rows of darsova_bench_pages (the centre's generator
// takes the roll call of every session of the year, some 290,000 marks on the large centre):
//   "roll_call_open"        the roll call of a held session of a full group (about 30 students)
//                           read and put into the roll-call table, as choosing a session does it
//                           once its occurrence is obtained;
//   "absence_search_year"   the search tab's student search over the school year with its default
//                           mark filter (absences and late arrivals): statistics, marks, and the
//                           table filled with the newest 2,000 of them;
//   "absence_search_year_all" the same with every mark listed (present ones included).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTableWidget>
#include <memory>

#include "centre_fixture.h"
#include "darsova/database/engine.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/modules/attendance/search_tab.h"
#include "darsova/ui/modules/attendance/student_absences_tab.h"

namespace darsova::bench {
namespace {

using ui::attendance::SearchTab;
using ui::attendance::StudentAbsencesTab;

// The held occurrence whose roll call has the most marks (the first such, by identifier).
Id fullest_roll_call() {
    return db::session_scope(db::Read, [](db::Session& s) {
        return s
            .scalar<long long>(
                "SELECT seance_realisee_id FROM \"PRESENCES\" GROUP BY seance_realisee_id "
                "ORDER BY COUNT(*) DESC, seance_realisee_id LIMIT 1")
            .value_or(0);
    });
}

void BM_RollCallOpen(benchmark::State& state) {
    ui::components::AppContext ctx{centre().actor, centre().year_id};
    ui::components::ScriptedPrompts prompts;  // a failure must show up as a count, not a box
    StudentAbsencesTab tab(ctx);
    tab.show();
    const Id occurrence = fullest_roll_call();
    for (auto _ : state) {
        tab.occurrence_id = occurrence;
        tab.load_sheet();
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetLabel("roll call of a full group opened (read and table)");
    state.counters["target_ms"] = 30;
    state.counters["no_growth"] = 1;
    state.counters["students"] = tab.table->rowCount();
    if (prompts.calls().size() || tab.table->rowCount() == 0)
        state.SkipWithError("the roll call did not open");
}

void search_year(benchmark::State& state, const QString& marks) {
    ui::components::AppContext ctx{centre().actor, centre().year_id};
    ui::components::ScriptedPrompts prompts;
    SearchTab tab(ctx);
    tab.show();
    tab.d1->setDate(QDate(2024, 9, 1));
    tab.d2->setDate(QDate(2025, 6, 30));
    tab.status->setCurrentIndex(tab.status->findData(marks));
    for (auto _ : state) {
        tab.refresh();
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["target_ms"] = 150;
    state.counters["marks"] = tab.chips[0]->value->text().toDouble();
    state.counters["rows"] = tab.table->model->rowCount();
    if (prompts.calls().size()) state.SkipWithError("the search reported a failure");
}

void BM_AbsenceSearchYear(benchmark::State& state) {
    search_year(state, QStringLiteral("ABS"));
    state.SetLabel("absence search over the school year (absences and late)");
}

void BM_AbsenceSearchYearAll(benchmark::State& state) {
    search_year(state, QStringLiteral("ALL"));
    state.SetLabel("absence search over the school year (every mark)");
}

}  // namespace

BENCHMARK(BM_RollCallOpen)
    ->Name("roll_call_open")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5);
BENCHMARK(BM_AbsenceSearchYear)
    ->Name("absence_search_year")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5);
BENCHMARK(BM_AbsenceSearchYearAll)
    ->Name("absence_search_year_all")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5);

}  // namespace darsova::bench
