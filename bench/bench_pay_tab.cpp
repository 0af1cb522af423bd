// The teachers' pay tab on the large centre, registered in darsova_bench_pages:
// pay_tab_teachers_month: in the expenses and payroll page reached through the program's window,
// one reload of the month table, to the page's paint (the month overview in its write
// transaction, the rows and the totals, then the selected teacher's detail) for 60 teachers paid
// that month. The setup, done once per process through the teacher pay services, gives 60 teachers
// a dated monthly convention and salary from the school year's start and computes half of their
// months, so that the table mixes computed and open months; the first load (which opens the
// months) is left out of the timing.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTabWidget>
#include <chrono>
#include <exception>
#include <memory>
#include <stdexcept>
#include <vector>

#include "centre_fixture.h"
#include "darsova/database/base.h"
#include "darsova/database/models/pedagogy.h"
#include "darsova/database/models/students.h"
#include "darsova/foundation/clock.h"
#include "darsova/services/common.h"
#include "darsova/services/teacher_pay/conventions.h"
#include "darsova/services/teacher_pay/pay_months.h"
#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/lazy_tab.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/main_window.h"
#include "darsova/ui/modules/expenses/expenses_page.h"
#include "darsova/ui/modules/payroll/teacher_pay_tab.h"
#include "named_widget.h"
#include "window_fixture.h"

namespace darsova::bench {

namespace {

namespace tps = services::teacher_pay;

constexpr int TEACHERS = 60;

// Gives TEACHERS teachers without any convention a monthly one, once; returns how many teachers
// have a convention in force in the month.
long long prepare_teachers(const QString& mois) {
    static long long paid = -1;
    if (paid >= 0) return paid;
    paid = db::session_scope(db::Write, [&](db::Session& s) {
        const auto year = db::get<models::AnneeScolaire>(s, centre().year_id);
        const auto teachers = db::select<models::Enseignant>(
            s,
            " WHERE statut <> 'ARCHIVE' AND id NOT IN (SELECT enseignant_id FROM "
            "\"CONVENTIONS_REMUNERATION_ENSEIGNANTS\") ORDER BY id LIMIT ?",
            TEACHERS);
        int n = 0;
        for (const auto& t : teachers) {
            tps::save_convention(s, centre().actor, t.id, QStringLiteral("MENSUEL"), year.date_debut);
            tps::set_monthly_salary(s, centre().actor, t.id, Money(2000 + 50 * n), year.date_debut);
            if (n++ % 2 == 0)
                tps::ledger.compute_period(s, centre().actor,
                                           tps::ledger.get_period(s, centre().actor, t.id, mois).id);
        }
        long long in_force = 0;
        for (const auto& t : db::select<models::Enseignant>(s, " WHERE statut <> 'ARCHIVE'"))
            if (tps::convention_for_month(s, t.id, mois)) ++in_force;
        return in_force;
    });
    return paid;
}

void BM_PayTabTeachersMonth(benchmark::State& state) {
    const QString mois = services::common::month_key(clock::today());
    const long long in_force = prepare_teachers(mois);
    ui::components::ScriptedPrompts prompts;
    int rows = 0;
    try {
        // The expenses and payroll page reached through the program's window, its teachers' tab in
        // front with a teacher chosen.
        auto w = open_main_window();
        const QString key = QStringLiteral("expenses");
        navigate_ms(*w, key);
        auto* page = dynamic_cast<ui::expenses::ExpensesPage*>(w->built_page(key));
        if (!page) throw std::runtime_error("unexpected page class");
        bring_tab_to_front(*w, named_widget<QTabWidget>(*page, "expenses_tabs"),
                           named_widget<ui::components::LazyTab>(*page, "payroll_tab_teachers"));
        ui::payroll::TeacherPayTab* tab = page->teacher_pay();
        auto* table = named_widget<ui::components::DataTable>(*tab, "payroll_summary");
        const auto first = table->model()->rowCount() > 0 ? table->model()->id(0) : QVariant();
        if (first.isValid()) act_until_painted([&] { table->select_id(first); }, page_area(*w));
        for (auto _ : state) {
            const auto started = std::chrono::steady_clock::now();
            act_until_painted([&] { tab->refresh(); }, page_area(*w));
            state.SetIterationTime(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        }
        rows = table->model()->rowCount();
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    state.SetLabel("teachers' pay tab: a month of 60 teachers reloaded, until painted");
    state.counters["target_ms"] = 100;
    state.counters["no_growth"] = 1;  // the same 60 teachers on either centre
    state.counters["rows"] = rows;
    state.counters["in_force"] = static_cast<double>(in_force);
    if (rows < TEACHERS) state.SkipWithError("fewer than 60 teachers listed");
    if (prompts.calls().size()) state.SkipWithError("the tab reported a failure");
}

}  // namespace

BENCHMARK(BM_PayTabTeachersMonth)
    ->Name("pay_tab_teachers_month")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->Iterations(10);

}  // namespace darsova::bench
