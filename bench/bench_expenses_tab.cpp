// The expense journal and the staff cost overview, tabs of the expenses-and-payroll page reached
// through the program's window on the centre's copy, rows of darsova_bench_pages:
//   "expenses_tab_journal_year" the journal of the year up to the observation day (expenses and
//                               every pay settlement and advance) read, its totals made, and the
//                               tab painted: its first screenful;
//   "staff_cost_overview"       the overview of the active year's months read and painted.
// A centre holding fewer than 1,000 expenses (one generated before the generator wrote them) is
// given, on this copy, a year of them: two per student, spread over the year's days and the
// categories that take expenses, so that the row measures a real year whichever generator ran.
#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QString>
#include <QTabWidget>
#include <chrono>
#include <exception>
#include <memory>
#include <stdexcept>
#include <vector>

#include "centre_fixture.h"
#include "darsova/database/base.h"
#include "darsova/database/engine.h"
#include "darsova/database/models/finance.h"
#include "darsova/foundation/clock.h"
#include "darsova/services/expenses/expenses.h"
#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/lazy_tab.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/main_window.h"
#include "darsova/ui/modules/expenses/expenses_page.h"
#include "darsova/ui/modules/expenses/expenses_tab.h"
#include "darsova/ui/modules/expenses/staff_cost_tab.h"
#include "declared_row.h"
#include "named_widget.h"
#include "window_fixture.h"

namespace darsova::bench {
namespace {

// Adds the year of expenses once per process when the copy holds fewer than 1,000; returns how
// many expenses the copy holds.
long long prepare_expenses() {
    static const long long held = [] {
        return db::session_scope(db::Write, [](db::Session& s) {
            const long long existing = s.scalar<long long>("SELECT COUNT(*) FROM DEPENSES").value_or(0);
            if (existing >= 1000) return existing;
            std::vector<Id> categories;
            for (const auto& c : services::expenses::list_categories(s, true, true))
                categories.push_back(c.id);
            if (categories.empty()) throw std::runtime_error("no category takes expenses");
            const QString payees[] = {QStringLiteral("Lydec"), QStringLiteral("Librairie Al Massira"),
                                      QStringLiteral("Garage Atlas"), QStringLiteral("Propriétaire"),
                                      QStringLiteral("Droguerie du Centre")};
            const QDate last = clock::today();
            const long long wanted = 2 * centre().students;
            for (long long i = 0; i < wanted; ++i) {
                models::Depense d;
                d.date_depense = last.addDays(-static_cast<int>(i % 365));
                d.categorie_id = categories[static_cast<std::size_t>(i) % categories.size()];
                d.montant = Money::of(Decimal::from_string(std::to_string(50 + (i * 37) % 4000) + ".50"));
                d.description = QStringLiteral("Dépense %1").arg(i);
                d.beneficiaire = payees[i % 5];
                d.mode_paiement_id = centre().cash_mode_id;
                d.utilisateur_id = centre().actor.id;
                db::insert(s, d);
            }
            return existing + wanted;
        });
    }();
    return held;
}

struct Opened {
    std::unique_ptr<ui::MainWindow> window;
    ui::expenses::ExpensesPage* page = nullptr;
};

// The window with the expenses-and-payroll page visited once (the journal in front).
Opened open_expenses_page() {
    Opened out;
    out.window = open_main_window();
    const QString key = QStringLiteral("expenses");
    navigate_ms(*out.window, key);
    out.page = dynamic_cast<ui::expenses::ExpensesPage*>(out.window->built_page(key));
    if (!out.page) throw std::runtime_error("unexpected page class");
    return out;
}

// Each iteration: the tab reloaded, up to the page's next paint.
template <class Tab>
void time_refreshes(benchmark::State& state, ui::MainWindow& window, Tab& tab) {
    const auto area = page_area(window);
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        act_until_painted([&] { tab.refresh(); }, area);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    }
}

void BM_ExpensesTabJournalYear(benchmark::State& state) {
    const long long expenses = prepare_expenses();
    ui::components::ScriptedPrompts prompts;
    int rows = 0;
    try {
        auto opened = open_expenses_page();
        ui::expenses::ExpensesTab* tab = opened.page->journal();
        const QDate last = clock::today();
        named_widget<QDateEdit>(*tab, "expenses_from")->setDate(last.addYears(-1).addDays(1));
        named_widget<QDateEdit>(*tab, "expenses_to")->setDate(last);
        time_refreshes(state, *opened.window, *tab);
        rows = named_widget<ui::components::DataTable>(*tab, "expenses_table")->model()->rowCount();
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    declare_row(state, "expenses tab: journal of a year", 100, 150);
    state.counters["rows"] = rows;
    state.counters["expenses"] = static_cast<double>(expenses);
    if (rows < 1000) state.SkipWithError("fewer than 1,000 lines listed");
    if (prompts.calls().size()) state.SkipWithError("the tab reported a failure");
}

void BM_StaffCostOverview(benchmark::State& state) {
    ui::components::ScriptedPrompts prompts;
    int rows = 0;
    try {
        auto opened = open_expenses_page();
        bring_tab_to_front(*opened.window, named_widget<QTabWidget>(*opened.page, "expenses_tabs"),
                           named_widget<ui::components::LazyTab>(*opened.page, "expenses_tab_costs"));
        ui::expenses::OverviewTab* tab = opened.page->staff_cost();
        // The whole active year: the oldest month in one combo, the newest in the other.
        auto* from = named_widget<QComboBox>(*tab, "overview_from");
        from->setCurrentIndex(from->count() - 1);
        named_widget<QComboBox>(*tab, "overview_to")->setCurrentIndex(0);
        time_refreshes(state, *opened.window, *tab);
        rows = named_widget<ui::components::DataTable>(*tab, "overview_table")->model()->rowCount();
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    declare_row(state, "staff cost overview: the active year's months, until painted", 50);
    state.counters["rows"] = rows;
    if (rows == 0) state.SkipWithError("no pay period listed");
    if (prompts.calls().size()) state.SkipWithError("the tab reported a failure");
}

}  // namespace

BENCHMARK(BM_ExpensesTabJournalYear)
    ->Name("expenses_tab_journal_year")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->Iterations(10);
BENCHMARK(BM_StaffCostOverview)
    ->Name("staff_cost_overview")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->Iterations(10);

}  // namespace darsova::bench
