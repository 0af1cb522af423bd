// The workers page reached through the program's window on the centre's copy, with school
// transport on, every staff category declared and 20 salaried people per scale unit (the
// generated centres have none: they are added here, 20 per 30 drivers). Rows of darsova_bench_pages:
//   "workers_page_open" the page shown again through the navigation with the drivers tab in front,
//                       its drivers read and listed, timed to the page's paint;
//   "staff_tab_open"    the cleaning staff tab brought to the front: its people read and listed,
//                       timed to the page's next paint.
#include <benchmark/benchmark.h>

#include <QString>
#include <chrono>
#include <exception>
#include <memory>
#include <stdexcept>

#include "centre_fixture.h"
#include "darsova/database/engine.h"
#include "darsova/services/settings_service.h"
#include "darsova/services/staff_service.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/main_window.h"
#include "darsova/ui/modules/drivers/drivers_tab.h"
#include "darsova/ui/modules/staff/staff_manage_tab.h"
#include "darsova/ui/modules/workers/workers_page.h"
#include "declared_row.h"
#include "window_fixture.h"

namespace darsova::bench {
namespace {

using ui::workers::WorkersPage;
namespace ss = services::staff_service;

const QString CLEANING = QStringLiteral("SAL_NETTOYAGE");

// Transport and the three staff categories switched on and the staff added, once per process.
void prepare_staff() {
    static const bool done = [] {
        const auto& actor = centre().actor;
        db::session_scope(db::Write, [&](db::Session& s) {
            namespace settings = services::settings_service;
            settings::save_transport_choice(s, actor, true);
            std::vector<std::pair<QString, bool>> presence;
            for (const char* code : ss::STAFF_CATEGORIES)
                presence.emplace_back(QString::fromLatin1(code), true);
            settings::save_staff_presence(s, actor, presence);
            if (s.scalar<long long>("SELECT COUNT(*) FROM PERSONNEL_SALARIE").value_or(0)) return;
            const long long drivers = s.scalar<long long>("SELECT COUNT(*) FROM CHAUFFEURS").value_or(0);
            const long long people = std::max<long long>(20, drivers * 20 / 30);
            for (long long i = 0; i < people; ++i) {
                ss::StaffData d;
                // Most of them clean: the tab timed lists them all.
                d.categorie =
                    i % 5 == 4 ? QString::fromLatin1(ss::STAFF_CATEGORIES[i % 2 == 0 ? 0 : 2]) : CLEANING;
                d.nom = QStringLiteral("NOM%1").arg(i, 4, 10, QLatin1Char('0'));
                d.prenom = QStringLiteral("Prenom");
                d.cin = QStringLiteral("PS%1").arg(i, 6, 10, QLatin1Char('0'));
                d.telephone = QStringLiteral("06%1").arg(i, 8, 10, QLatin1Char('0'));
                d.salaire_mensuel = i18n::Value(QStringLiteral("3200"));
                ss::save_staff(s, actor, d);
            }
        });
        return true;
    }();
    (void)done;
}

struct Opened {
    std::unique_ptr<ui::MainWindow> window;
    WorkersPage* page = nullptr;
};

Opened open_workers() {
    prepare_staff();
    Opened out;
    out.window = open_main_window();
    const QString key = QStringLiteral("workers");
    navigate_ms(*out.window, key);
    out.page = dynamic_cast<WorkersPage*>(out.window->pages.at(key));
    if (!out.page) throw std::runtime_error("unexpected page class");
    if (!out.page->drivers()->table->model->rowCount()) throw std::runtime_error("no driver listed");
    return out;
}

void BM_WorkersPageOpen(benchmark::State& state) {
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
    declare_row(state, "workers page open (drivers tab in front), until painted", 50);
    if (prompts.calls().size()) state.SkipWithError("the page reported a failure");
}

void BM_StaffTabOpen(benchmark::State& state) {
    ui::components::ScriptedPrompts prompts;
    try {
        auto opened = open_workers();
        QTabWidget* tabs = opened.page->tabs;
        QWidget* cleaning = opened.page->staff_tabs.at(CLEANING);
        tabs->setCurrentWidget(cleaning);  // built once, as on the user's first visit
        if (!opened.page->staff(CLEANING)->table->model->rowCount())
            throw std::runtime_error("no staff listed");
        const auto area = page_area(*opened.window);
        for (auto _ : state) {
            state.PauseTiming();
            tabs->setCurrentWidget(opened.page->drivers_tab);
            state.ResumeTiming();
            const auto started = std::chrono::steady_clock::now();
            act_until_painted([&] { tabs->setCurrentWidget(cleaning); }, area);
            state.SetIterationTime(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    declare_row(state, "a staff tab brought to the front, read and painted", 30);
    if (prompts.calls().size()) state.SkipWithError("the page reported a failure");
}

}  // namespace

BENCHMARK(BM_WorkersPageOpen)
    ->Name("workers_page_open")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->Iterations(10);
BENCHMARK(BM_StaffTabOpen)
    ->Name("staff_tab_open")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->Iterations(10);

}  // namespace darsova::bench
