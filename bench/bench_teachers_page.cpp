// The teachers page reached through the program's window (its first and later opens are rows of
// bench_window_pages.cpp), a row of darsova_bench_pages:
//   "teachers_page_keystroke" one key typed in the search: the rows already read narrowed to the
//       typed text, no database read of the list, timed to the page's next paint.
#include <benchmark/benchmark.h>

#include <QLineEdit>
#include <QStackedWidget>
#include <QString>
#include <chrono>
#include <exception>
#include <iterator>
#include <stdexcept>

#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/main_window.h"
#include "darsova/ui/modules/teachers/teachers_page.h"
#include "declared_row.h"
#include "named_widget.h"
#include "window_fixture.h"

namespace darsova::bench {
namespace {

using ui::teachers::TeachersPage;

void BM_TeachersPageKeystroke(benchmark::State& state) {
    ui::components::ScriptedPrompts prompts;  // a failure must show up as a count, not a box
    try {
        auto w = open_main_window();
        const QString key = QStringLiteral("teachers");
        navigate_ms(*w, key);
        auto* page = dynamic_cast<TeachersPage*>(w->built_page(key));
        if (!page) throw std::runtime_error("unexpected page class");
        const auto area = [&] { return w->shown_area(); };
        auto* table = named_widget<ui::components::DataTable>(*page, "teachers_table");
        auto* search = named_widget<QLineEdit>(*page, "teachers_search");
        // A current teacher, as after a click.
        act_until_painted([&] { table->select_id(table->model()->id(0)); }, area);
        const QString texts[] = {QStringLiteral("a"), QStringLiteral("al"), QStringLiteral("a")};
        std::size_t i = 0;
        for (auto _ : state) {
            const auto started = std::chrono::steady_clock::now();
            // Each keystroke narrows the list.
            act_until_painted([&] { search->setText(texts[i++ % std::size(texts)]); }, area);
            state.SetIterationTime(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    declare_row(state, "one keystroke in the teachers search, until painted", 30);
    if (prompts.calls().size()) state.SkipWithError("the page reported a failure");
}

}  // namespace

BENCHMARK(BM_TeachersPageKeystroke)
    ->Name("teachers_page_keystroke")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->Iterations(10);

}  // namespace darsova::bench
