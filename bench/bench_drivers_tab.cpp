// The drivers tab of the workers page and the driver file, reached through the program's window, on
// the centre's drivers (30 per scale unit), rows of darsova_bench_pages. The copy is given school
// transport (the tab shows only then) and each driver a licence with two categories, so that the
// sensitive columns are read as a manager sees them. Then:
//   "drivers_tab_open"      the workers page shown again through the navigation: the drivers of
//                           every status read and listed, timed to the page's paint;
//   "drivers_tab_keystroke" one key typed in the search: the rows already read narrowed, no
//                           database read, timed to the page's next paint;
//   "driver_file_open"      the full file of the driver with the most history built, its heading
//                           and licences read, and painted.
#include <benchmark/benchmark.h>

#include <QStackedWidget>
#include <QString>
#include <chrono>
#include <exception>
#include <iterator>
#include <memory>
#include <stdexcept>

#include "centre_fixture.h"
#include "darsova/database/engine.h"
#include "darsova/services/driver_permits.h"
#include "darsova/services/settings_service.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/main_window.h"
#include "darsova/ui/modules/drivers/driver_file.h"
#include "darsova/ui/modules/drivers/drivers_tab.h"
#include "darsova/ui/modules/workers/workers_page.h"
#include "declared_row.h"
#include "window_fixture.h"

namespace darsova::bench {
namespace {

using ui::drivers::DriversTab;
using ui::workers::WorkersPage;
namespace ds = services::driver_service;

// Transport switched on and one licence per driver, once per process, on the copy.
Id prepare_drivers() {
    static const Id first = [] {
        const auto& actor = centre().actor;
        return db::session_scope(db::Write, [&](db::Session& s) {
            services::settings_service::save_transport_choice(s, actor, true);
            std::vector<Id> categories;
            s.each("SELECT id FROM CATEGORIES_PERMIS WHERE code IN ('B', 'D') ORDER BY code",
                   [&](const db::Statement& st) { categories.push_back(st.column_int64(0)); });
            std::vector<Id> drivers;
            s.each("SELECT id FROM CHAUFFEURS ORDER BY id",
                   [&](const db::Statement& st) { drivers.push_back(st.column_int64(0)); });
            if (drivers.empty()) throw std::runtime_error("the centre has no drivers");
            if (!s.scalar<long long>("SELECT COUNT(*) FROM PERMIS_CONDUIRE").value_or(0))
                for (std::size_t i = 0; i < drivers.size(); ++i) {
                    ds::PermitData p;
                    p.numero = QStringLiteral("BP-%1").arg(i);
                    p.category_ids = categories;
                    p.expires = QDate(2027, 1, 1).addDays(static_cast<int>(i) * 7);
                    ds::save_permit(s, actor, drivers[i], p);
                }
            return drivers.front();
        });
    }();
    return first;
}

struct Opened {
    std::unique_ptr<ui::MainWindow> window;
    WorkersPage* page = nullptr;
};

Opened open_workers() {
    prepare_drivers();
    Opened out;
    out.window = open_main_window();
    const QString key = QStringLiteral("workers");
    navigate_ms(*out.window, key);
    out.page = dynamic_cast<WorkersPage*>(out.window->pages.at(key));
    if (!out.page) throw std::runtime_error("unexpected page class");
    if (!out.page->drivers()->table->model->rowCount()) throw std::runtime_error("no driver listed");
    return out;
}

void BM_DriversTabOpen(benchmark::State& state) {
    ui::components::ScriptedPrompts prompts;
    try {
        auto opened = open_workers();
        for (auto _ : state) {
            state.PauseTiming();
            navigate_ms(*opened.window, QStringLiteral("students"));
            state.ResumeTiming();
            state.SetIterationTime(navigate_ms(*opened.window, QStringLiteral("workers")) / 1000.0);
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    declare_row(state, "the drivers tab shown again through the navigation, until painted", 50);
    if (prompts.calls().size()) state.SkipWithError("the page reported a failure");
}

void BM_DriversTabKeystroke(benchmark::State& state) {
    ui::components::ScriptedPrompts prompts;
    try {
        auto opened = open_workers();
        DriversTab* tab = opened.page->drivers();
        const auto area = page_area(*opened.window);
        const QString texts[] = {QStringLiteral("c"), QStringLiteral("ch"), QStringLiteral("c")};
        std::size_t i = 0;
        for (auto _ : state) {
            const auto started = std::chrono::steady_clock::now();
            act_until_painted([&] { tab->search->setText(texts[i++ % std::size(texts)]); }, area);
            state.SetIterationTime(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    declare_row(state, "one keystroke in the drivers search, until painted", 20);
    if (prompts.calls().size()) state.SkipWithError("the page reported a failure");
}

void BM_DriverFileOpen(benchmark::State& state) {
    ui::components::ScriptedPrompts prompts;
    try {
        auto opened = open_workers();
        const Id driver = db::session_scope(db::Read, [](db::Session& s) {
            return s
                .scalar<long long>(
                    "SELECT chauffeur_id FROM HISTORIQUE_STATUTS_CHAUFFEURS GROUP BY chauffeur_id "
                    "ORDER BY COUNT(*) DESC, chauffeur_id LIMIT 1")
                .value_or(prepare_drivers());
        });
        auto& ctx = opened.window->ctx;
        for (auto _ : state) {
            const auto started = std::chrono::steady_clock::now();
            std::unique_ptr<ui::drivers::DriverFile> file;
            act_until_painted(
                [&] {
                    file = std::make_unique<ui::drivers::DriverFile>(ctx, driver, opened.page);
                    file->show();
                },
                [&] { return static_cast<QWidget*>(file.get()); });
            state.SetIterationTime(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
            state.PauseTiming();
            file.reset();
            state.ResumeTiming();
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    declare_row(state, "the full driver file built, read and painted", 30);
    if (prompts.calls().size()) state.SkipWithError("the page reported a failure");
}

}  // namespace

BENCHMARK(BM_DriversTabOpen)
    ->Name("drivers_tab_open")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->Iterations(10);
BENCHMARK(BM_DriversTabKeystroke)
    ->Name("drivers_tab_keystroke")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->Iterations(10);
BENCHMARK(BM_DriverFileOpen)
    ->Name("driver_file_open")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->Iterations(10);

}  // namespace darsova::bench
