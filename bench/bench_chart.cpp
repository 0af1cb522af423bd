// One paint of the chart widget into an offscreen image, as the statistics screen and the
// dashboard show their monthly figures (no centre needed):
//   darsova_bench_chart [Google Benchmark flags]
// - a line chart of 13 months with 3 series (receipts, outflows, a dashed target), in French and
//   in Arabic (shaped labels, mirrored layout);
// - a vertical bar chart of the same 13 months, for comparison.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <cstring>

#include "darsova/config.h"
#include "darsova/i18n/translation.h"
#include "darsova/ui/components/charts.h"
#include "darsova/ui/theme.h"
#include "declared_row.h"

namespace darsova::bench {

namespace {

using ui::components::ChartWidget;
using ui::components::charts::Series;

QStringList months(bool arabic) {
    QStringList out;
    for (int k = 0; k < 13; ++k) {
        const int m = (8 + k) % 12 + 1;  // September to the next September
        out << (arabic ? i18n::tr(QStringLiteral("months.%1").arg(m))
                       : QStringLiteral("%1/%2").arg(m, 2, 10, QLatin1Char('0')).arg(k < 4 ? 24 : 25));
    }
    return out;
}

std::vector<double> monthly(double base, double step) {
    std::vector<double> v;
    for (int k = 0; k < 13; ++k) v.push_back(base + step * ((k * 7) % 5) + 0.5 * k);
    return v;
}

void paint_chart(benchmark::State& state, bool arabic, bool lines) {
    i18n::set_language(arabic ? QStringLiteral("ar") : QStringLiteral("fr"));
    QApplication::setLayoutDirection(arabic ? Qt::RightToLeft : Qt::LeftToRight);
    ChartWidget w(nullptr, 300);
    w.resize(900, 340);
    if (lines) {
        w.set_lines(
            QStringLiteral("Encaissements et dépenses"), months(arabic),
            {Series{i18n::tr("dashboard.series_receipts"), monthly(42000, 1500), QStringLiteral("#10B981")},
             Series{i18n::tr("dashboard.series_expenses"), monthly(30000, 900), QStringLiteral("#EF4444")},
             Series{QStringLiteral("Objectif"), std::vector<double>(13, 40000), QStringLiteral("#64748B"),
                    true}});
    } else {
        w.set_bar(QStringLiteral("Nouveaux élèves"), months(arabic), monthly(20, 4));
    }
    QImage img(w.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        img.fill(Qt::white);
        w.render(&img);
        benchmark::DoNotOptimize(img.constBits());
    }
    if (w.hit().size() != 13) state.SkipWithError("the chart recorded no hover target per month");
}

void BM_ChartLines(benchmark::State& state) {
    declare_row(state, "chart: one paint of 13 months x 3 series", 5);
    state.counters["no_growth"] = 1;
    paint_chart(state, false, true);
}

void BM_ChartLinesAr(benchmark::State& state) {
    declare_row(state, "chart: one paint of 13 months x 3 series, Arabic", 5);
    state.counters["no_growth"] = 1;
    paint_chart(state, true, true);
}

void BM_ChartBars(benchmark::State& state) {
    declare_row(state, "chart: one paint of 13 monthly bars", 5);
    state.counters["no_growth"] = 1;
    paint_chart(state, false, false);
}

BENCHMARK(BM_ChartLines)->Name("chart_lines_13x3")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartLinesAr)->Name("chart_lines_13x3_ar")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartBars)->Name("chart_bars_13")->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace darsova::bench

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    darsova::ui::theme::apply_theme(app);
    darsova::i18n::set_catalog_dir(darsova::config::resource_dir() + QStringLiteral("/i18n"));
    // bench/run.sh passes every benchmark program its centre; a chart needs none.
    int kept = 1;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--centre=", 9) != 0) argv[kept++] = argv[i];
    argc = kept;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
