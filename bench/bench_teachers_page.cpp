// The teachers page on the opened centre, rows of darsova_bench_pages:
//   "teachers_page_open"      the page built and filled: every active teacher with the pay mode in
//       force, the subjects and the status, then the detail of none (no current row yet);
//   "teachers_page_keystroke" one key typed in the search: the rows already read narrowed to the
//       typed text, no database read of the list.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QString>
#include <iterator>
#include <memory>

#include "centre_fixture.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/modules/teachers/teachers_page.h"
#include "declared_row.h"

namespace darsova::bench {
namespace {

using ui::teachers::TeachersPage;

void settle(benchmark::State& state) {
    state.PauseTiming();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    state.ResumeTiming();
}

void BM_TeachersPageOpen(benchmark::State& state) {
    ui::components::AppContext ctx{centre().actor, centre().year_id};
    ui::components::ScriptedPrompts prompts;  // a failure must show up as a count, not a box
    int rows = 0;
    for (auto _ : state) {
        auto page = std::make_unique<TeachersPage>(ctx);
        page->refresh();  // what the window does on the first visit
        page->show();
        rows = page->table->model->rowCount();
        settle(state);
        state.PauseTiming();
        page.reset();
        state.ResumeTiming();
    }
    declare_row(state, "teachers page opened (the active teachers with pay mode and subjects)", 30);
    state.counters["rows"] = rows;
    if (prompts.calls().size()) state.SkipWithError("the page reported a failure");
}

void BM_TeachersPageKeystroke(benchmark::State& state) {
    ui::components::AppContext ctx{centre().actor, centre().year_id};
    ui::components::ScriptedPrompts prompts;
    TeachersPage page(ctx);
    page.refresh();
    page.show();
    page.table->select_id(page.table->model->id(0));  // a current teacher, as after a click
    const QString texts[] = {QStringLiteral("a"), QStringLiteral("al"), QStringLiteral("a")};
    std::size_t i = 0;
    for (auto _ : state) {
        page.search->setText(texts[i++ % std::size(texts)]);  // each keystroke narrows the list
        settle(state);
    }
    declare_row(state, "one keystroke in the teachers search", 30);
    if (prompts.calls().size()) state.SkipWithError("the page reported a failure");
}

}  // namespace

BENCHMARK(BM_TeachersPageOpen)
    ->Name("teachers_page_open")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->Iterations(4);
BENCHMARK(BM_TeachersPageKeystroke)
    ->Name("teachers_page_keystroke")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->Iterations(10);

}  // namespace darsova::bench
