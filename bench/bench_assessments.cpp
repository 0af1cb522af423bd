// The assessments page reached through the program's window, rows of darsova_bench_pages:
//   "assessments_scores_tab" the "Notes" tab clicked again from the averages tab, to the paint;
//   "assessments_averages_tab" the "Moyennes" tab clicked again from the scores tab, to the paint;
//   "score_entry_saved"   the scores of an evaluation of 42 students, every one changed, saved
//                         with a click on the save button: the write (42 score rows and their
//                         journal records, committed) and the grid and statistics read back, to the
//                         page's paint. The generator records no assessment: the benchmark's copy
//                         of the centre gets one evaluation of its fullest group, with students of
//                         other groups enrolled in it as well when it holds fewer than 42.
#include <benchmark/benchmark.h>

#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <chrono>
#include <exception>
#include <set>
#include <stdexcept>

#include "centre_fixture.h"
#include "darsova/database/base.h"
#include "darsova/database/engine.h"
#include "darsova/services/assessments/evaluations.h"
#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/main_window.h"
#include "darsova/ui/modules/assessments/assessments_page.h"
#include "darsova/ui/modules/assessments/score_model.h"
#include "darsova/ui/modules/assessments/scores_tab.h"
#include "declared_row.h"
#include "large_centre.h"
#include "named_widget.h"
#include "window_fixture.h"

namespace darsova::bench {
namespace {

constexpr int kStudents = 42;

// An evaluation of the fullest group on the observation day, with kStudents enrolled on that day.
Id evaluation_of_42() {
    return db::session_scope(db::Write, [](db::Session& s) {
        const QDate day = observation_day();
        const Id group_id =
            s.scalar<long long>(
                 "SELECT groupe_id FROM \"INSCRIPTIONS_GROUPES\" WHERE statut = 'ACTIVE' "
                 "AND date_debut <= ? GROUP BY groupe_id ORDER BY COUNT(*) DESC, groupe_id LIMIT 1",
                 day)
                .value_or(0);
        if (group_id == 0) throw std::runtime_error("the centre has no enrolment");
        std::set<Id> in_group;
        for (const auto& ig : db::select<models::InscriptionGroupe>(
                 s, "WHERE groupe_id = ? AND statut = 'ACTIVE' AND date_debut <= ?", group_id, day))
            in_group.insert(ig.eleve_id);
        // Too few: students of other groups join it (the benchmark's own copy of the centre).
        if (static_cast<int>(in_group.size()) < kStudents) {
            for (auto ig : db::select<models::InscriptionGroupe>(
                     s,
                     "WHERE groupe_id <> ? AND statut = 'ACTIVE' AND date_debut <= ? ORDER BY id LIMIT 400",
                     group_id, day)) {
                if (static_cast<int>(in_group.size()) >= kStudents) break;
                if (!in_group.insert(ig.eleve_id).second) continue;
                ig.id = 0;
                ig.groupe_id = group_id;
                db::insert(s, ig);
            }
        }
        if (static_cast<int>(in_group.size()) < kStudents) throw std::runtime_error("too few students");
        return services::assessments::save_evaluation(s, centre().actor, group_id,
                                                      QStringLiteral("Contrôle de référence"), day)
            .id;
    });
}

double seconds_since(std::chrono::steady_clock::time_point started) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

void BM_ScoreEntrySaved(benchmark::State& state) {
    ui::components::ScriptedPrompts prompts;  // the success message is recorded, not shown
    int students = 0;
    try {
        const Id evaluation = evaluation_of_42();
        auto w = open_main_window();
        const QString key = QStringLiteral("assessments");
        navigate_ms(*w, key);
        auto* page = dynamic_cast<ui::assessments::AssessmentsPage*>(w->built_page(key));
        if (!page) throw std::runtime_error("unexpected page class");
        const auto& tab = *named_widget<ui::assessments::ScoresTab>(*page, "assessments_tab_scores");
        auto* evaluations = named_widget<ui::components::DataTable>(tab, "assessments_evaluations");
        auto* model = named_widget<QTableView>(tab, "assessments_scores")->model();
        auto* save = named_widget<QPushButton>(tab, "assessments_save");
        act_until_painted([&] { evaluations->select_id(evaluation); }, page_area(*w));
        students = model->rowCount();
        int run = 0;
        for (auto _ : state) {
            // Entered, untimed: every score differs from the one stored by the previous run.
            const double score = 10 + (run++ % 2);
            for (int row = 0; row < model->rowCount(); ++row)
                model->setData(model->index(row, ui::assessments::ScoreModel::COL_SCORE), score);
            const auto started = std::chrono::steady_clock::now();
            act_until_painted([&] { save->click(); }, page_area(*w));
            state.SetIterationTime(seconds_since(started));
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    declare_row(state, "score entry of 42 students saved (write, read back, painted)", 20);
    state.counters["students"] = students;
    if (students < kStudents || prompts.count(ui::components::PromptKind::Warn) ||
        prompts.count(ui::components::PromptKind::Critical))
        state.SkipWithError("the scores were not saved");
}

// One tab of the page shown again from the other one (brought to the front untimed), as a user
// comes back to it, to the page's paint: `tab_index` picks it among the page's tabs.
template <class PickTab>
void tab_shown_again(benchmark::State& state, PickTab tab_index) {
    ui::components::ScriptedPrompts prompts;
    try {
        auto w = open_main_window();
        const QString key = QStringLiteral("assessments");
        navigate_ms(*w, key);
        auto* page = dynamic_cast<ui::assessments::AssessmentsPage*>(w->built_page(key));
        if (!page) throw std::runtime_error("unexpected page class");
        auto* tabs = named_widget<QTabWidget>(*page, "assessments_tabs");
        const int shown = tab_index(*page, *tabs);
        const int other = shown == 0 ? 1 : 0;
        for (auto _ : state) {
            act_until_painted([&] { tabs->setCurrentIndex(other); }, page_area(*w));
            const auto started = std::chrono::steady_clock::now();
            act_until_painted([&] { tabs->setCurrentIndex(shown); }, page_area(*w));
            state.SetIterationTime(seconds_since(started));
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    state.counters["target_x10_ms"] = 100;
    if (prompts.calls().size()) state.SkipWithError("the page reported a failure");
}

// The "Notes" tab: its evaluations and the chosen one's scores read again.
void BM_ScoresTabShown(benchmark::State& state) {
    tab_shown_again(state, [](ui::assessments::AssessmentsPage& page, QTabWidget& tabs) {
        return tabs.indexOf(named_widget<ui::assessments::ScoresTab>(page, "assessments_tab_scores"));
    });
    declare_row(state, "assessments: the \"Notes\" tab shown again from the averages tab, until painted", 100,
                100);
}

// The "Moyennes" tab: the year's groups and the school's students (up to 2,000 on the ten-times
// centre, into the transcript's searchable list) and the first group's averages read again.
void BM_AveragesTabShown(benchmark::State& state) {
    tab_shown_again(state, [](ui::assessments::AssessmentsPage&, QTabWidget& tabs) {
        return tabs.indexOf(named_widget<QWidget>(tabs, "assessments_tab_averages"));
    });
    declare_row(state, "assessments: the \"Moyennes\" tab shown again from the scores tab, until painted",
                100, 100);
}

}  // namespace

BENCHMARK(BM_ScoresTabShown)
    ->Name("assessments_scores_tab")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(4)
    ->Repetitions(5);
BENCHMARK(BM_AveragesTabShown)
    ->Name("assessments_averages_tab")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(4)
    ->Repetitions(5);
BENCHMARK(BM_ScoreEntrySaved)
    ->Name("score_entry_saved")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(4)
    ->Repetitions(5);

}  // namespace darsova::bench
