// The shared list widget on a generated centre: filling it with the whole centre's unpaid dues and
// narrowing them to one typed word, each beside its floor measured in the same process:
//   darsova_bench_table --centre=FOLDER [Google Benchmark flags]
// The floors are a plain QTableWidget filled with the same texts, and a plain scan of the same
// texts with QString::contains, letter case aside. The widgets are shown on the offscreen
// platform unless another one is chosen; events are processed between iterations, untimed.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "centre_fixture.h"
#include "darsova/config.h"
#include "darsova/database/engine.h"
#include "darsova/i18n/currency.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/finance/receivables.h"
#include "darsova/services/settings/currency_lock.h"
#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/widgets.h"
#include "large_centre.h"
#include "screens_main.h"

namespace darsova::bench {

namespace {

namespace fin = services::finance;
using ui::components::DataTable;
using ui::components::TableRow;

const QString WORD = QStringLiteral("ben");

// The unpaid list as a list page shows it: twelve columns of text, amounts and dates formatted.
struct UnpaidPage {
    QStringList titles;
    std::vector<TableRow> rows;
    std::vector<QStringList> texts;  // the same cells as plain texts, for the floors
};

const UnpaidPage& unpaid_page() {
    static const std::unique_ptr<UnpaidPage> page = [] {
        auto p = std::make_unique<UnpaidPage>();
        for (const char* t : {"Code", "Élève", "Parent", "Téléphone", "Mois", "Catégorie", "Libellé", "Net",
                              "Payé", "Reste", "Échéance", "Statut"})
            p->titles << QString::fromUtf8(t);
        fin::UnpaidFilter filter;
        filter.today = observation_day();
        const auto unpaid = db::session_scope(db::Read, [&](db::Session& s) {
            services::settings::load_currency(s);
            return fin::unpaid_list(s, filter);
        });
        namespace cur = i18n::currency;
        for (const auto& u : unpaid) {
            const QStringList cells{u.eleve->code,
                                    u.eleve->nom,
                                    u.eleve->parent,
                                    u.eleve->telephone,
                                    u.mois,
                                    u.categorie,
                                    u.libelle,
                                    cur::format_amount(u.net),
                                    cur::format_amount(u.paye),
                                    cur::format_amount(u.reste),
                                    ui::components::fmt_date(u.date_limite),
                                    u.statut};
            std::vector<i18n::Value> values(cells.begin(), cells.end());
            p->rows.emplace_back(u.echeance_id, std::move(values));
            p->texts.push_back(cells);
        }
        return p;
    }();
    return *page;
}

// Processes what the last iteration left pending (layout, painting), untimed.
void settle(benchmark::State& state) {
    state.PauseTiming();
    QApplication::processEvents();
    state.ResumeTiming();
}

std::unique_ptr<DataTable> shown_table(const UnpaidPage& page) {
    auto table = std::make_unique<DataTable>(page.titles);
    table->resize(1400, 800);
    table->show();
    QApplication::processEvents();
    return table;
}

// ---- Filling ------------------------------------------------------------------------------------

// The shared table refilled with the unpaid list, as a page's refresh does: the previous rows are
// replaced, the columns fitted, the current record kept.
void BM_TableFill(benchmark::State& state) {
    const auto& page = unpaid_page();
    auto table = shown_table(page);
    table->set_rows(page.rows);
    table->select_id(page.rows.at(page.rows.size() / 2).id);
    for (auto _ : state) {
        table->set_rows(page.rows);
        settle(state);
    }
    state.counters["rows"] = static_cast<double>(page.rows.size());
    state.counters["cells"] = static_cast<double>(page.rows.size() * page.titles.size());
}

// The floor: an emptied QTableWidget given the same texts, one item per cell (emptying it is not
// timed).
void BM_TableFillFloor(benchmark::State& state) {
    const auto& page = unpaid_page();
    QTableWidget widget(0, static_cast<int>(page.titles.size()));
    widget.setHorizontalHeaderLabels(page.titles);
    widget.resize(1400, 800);
    widget.show();
    QApplication::processEvents();
    const int rows = static_cast<int>(page.texts.size());
    for (auto _ : state) {
        state.PauseTiming();
        widget.setRowCount(0);
        QApplication::processEvents();
        state.ResumeTiming();
        widget.setRowCount(rows);
        for (int r = 0; r < rows; ++r) {
            const QStringList& cells = page.texts[static_cast<std::size_t>(r)];
            for (int c = 0; c < cells.size(); ++c) widget.setItem(r, c, new QTableWidgetItem(cells.at(c)));
        }
        settle(state);
    }
    state.counters["rows"] = static_cast<double>(rows);
}

// ---- Filtering ----------------------------------------------------------------------------------

// One word typed into the filter field of the filled table (clearing it again is not timed).
void BM_TableFilter(benchmark::State& state) {
    const auto& page = unpaid_page();
    auto table = shown_table(page);
    table->set_rows(page.rows);
    QApplication::processEvents();
    int shown = 0;
    for (auto _ : state) {
        table->search()->setText(WORD);
        shown = table->proxy()->rowCount();
        state.PauseTiming();
        QApplication::processEvents();
        table->search()->clear();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(page.rows.size());
    state.counters["shown"] = static_cast<double>(shown);
}

// The floor: every row's texts searched for the word with QString::contains, letter case aside.
void BM_TableFilterFloor(benchmark::State& state) {
    const auto& page = unpaid_page();
    int shown = 0;
    for (auto _ : state) {
        shown = 0;
        for (const QStringList& cells : page.texts) {
            for (const QString& cell : cells) {
                if (cell.contains(WORD, Qt::CaseInsensitive)) {
                    ++shown;
                    break;
                }
            }
        }
        benchmark::DoNotOptimize(shown);
    }
    state.counters["shown"] = static_cast<double>(shown);
}

void register_all() {
    using benchmark::kMillisecond;
    benchmark::RegisterBenchmark("table_fill", BM_TableFill)
        ->Unit(kMillisecond)
        ->UseRealTime()
        ->Repetitions(5);
    benchmark::RegisterBenchmark("table_fill_floor", BM_TableFillFloor)
        ->Unit(kMillisecond)
        ->UseRealTime()
        ->Repetitions(5);
    benchmark::RegisterBenchmark("table_filter", BM_TableFilter)
        ->Unit(kMillisecond)
        ->UseRealTime()
        ->Repetitions(5);
    benchmark::RegisterBenchmark("table_filter_floor", BM_TableFilterFloor)
        ->Unit(kMillisecond)
        ->UseRealTime()
        ->Repetitions(5);
}

}  // namespace

}  // namespace darsova::bench

int main(int argc, char** argv) {
    return darsova::bench::run_screens_on_centre(argc, argv, "darsova_bench_table",
                                                 darsova::bench::register_all);
}
