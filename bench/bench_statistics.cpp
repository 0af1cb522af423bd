// The statistics page, reached through the program's window on the generated centre, rows of
// darsova_bench_pages: "statistics: <view>" shows one statistic again (its one read, the chart,
// summary and table replaced) as a user choosing it waits for it, up to the page's next paint.
// The active year, and for attendance the last 30 days of the observation day.
#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QString>
#include <chrono>
#include <exception>
#include <string>

#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/main_window.h"
#include "darsova/ui/modules/statistics/statistics_page.h"
#include "declared_row.h"
#include "named_widget.h"
#include "window_fixture.h"

namespace darsova::bench {
namespace {

using ui::statistics::StatisticsPage;

void statistics_view(benchmark::State& state, const std::string& code) {
    ui::components::ScriptedPrompts prompts;
    std::size_t rows = 0;
    try {
        auto w = open_main_window();
        navigate_ms(*w, QStringLiteral("statistics"));
        auto* page = dynamic_cast<StatisticsPage*>(w->open_page(QStringLiteral("statistics")));
        if (!page) throw std::runtime_error("no statistics page");
        auto* kind = named_widget<QComboBox>(*page, "statistics_kind");
        const int index = kind->findData(QString::fromStdString(code));
        if (index < 0) throw std::runtime_error("statistic not offered: " + code);
        const auto area = page_area(*w);
        act_until_painted([&] { kind->setCurrentIndex(index); }, area);
        for (auto _ : state) {
            const auto started = std::chrono::steady_clock::now();
            act_until_painted([&] { page->refresh(); }, area);
            state.SetIterationTime(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        }
        rows = page->rows.size();
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    state.counters["rows"] = static_cast<double>(rows);
    declare_row(state, "the statistic read again, chart, summary and table replaced, until painted", 100,
                300);
    if (prompts.calls().size()) state.SkipWithError("the page reported a failure");
}

[[maybe_unused]] const bool registered = [] {
    for (const char* code : {"by_level", "by_subject", "by_district", "gender", "group_fill", "attendance",
                             "finance", "receipts_cat", "transport"})
        benchmark::RegisterBenchmark(
            (std::string("statistics: ") + code).c_str(),
            [code = std::string(code)](benchmark::State& s) { statistics_view(s, code); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Repetitions(5)
            ->Iterations(10);
    return true;
}();

}  // namespace
}  // namespace darsova::bench
