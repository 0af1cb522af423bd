// Attendance and assessments on the opened centre, rows of darsova_bench. Once per process, the
// fullest group of the copy gets a Monday slot for the year and, through the services, a roll
// call saved every Monday up to the observation day (statuses varied by student and week), and one
// evaluation with every enrolled student scored. Then:
//   "attendance_open_roll_call"   one roll call opened as the absences tab opens it: the occurrence
//                                 obtained in a write session, its roll call read in a read one;
//   "attendance_save_roll_call"   a roll call of 30 students saved, every mark changed (one write
//                                 transaction; the statuses alternate between runs);
//   "attendance_student_history"  a student's marks over the school year;
//   "attendance_group_stats"      the group's counts and rate over the school year;
//   "assessment_results"          the results of the evaluation (every student of the group).
#include <benchmark/benchmark.h>

#include <QDate>
#include <QString>
#include <QTime>
#include <vector>

#include "centre_fixture.h"
#include "darsova/database/base.h"
#include "darsova/database/engine.h"
#include "darsova/database/models/pedagogy.h"
#include "darsova/services/assessments/evaluations.h"
#include "darsova/services/attendance/roll_call.h"
#include "large_centre.h"

namespace darsova::bench {
namespace {

namespace att = services::attendance;
namespace assess = services::assessments;

struct Attendance {
    Id group = 0;
    Id slot = 0;
    Id held = 0;         // the last held occurrence
    Id save_target = 0;  // an occurrence whose 30 first students are saved again and again
    std::vector<Id> thirty;
    Id student = 0;
    Id evaluation = 0;
    int students = 0;
};

// The slot is written directly: the generated centre has no timetable, and slots are another
// service's rows, not what is measured here.
Id add_slot(db::Session& s, Id group_id) {
    models::Seance slot;
    slot.groupe_id = group_id;
    slot.enseignant_id = db::get<models::GroupeScolaire>(s, group_id).enseignant_id;
    slot.salle_id = *s.scalar<long long>("SELECT MIN(id) FROM SALLES");
    slot.jour = 1;
    slot.heure_debut = QTime(18, 0);
    slot.heure_fin = QTime(19, 30);
    slot.date_debut = year_start();
    slot.date_fin = year_end();
    db::insert(s, slot);
    return slot.id;
}

const Attendance& attendance() {
    static const Attendance data = [] {
        const auto& actor = centre().actor;
        Attendance out;
        db::session_scope(db::Write, [&](db::Session& s) {
            out.group = *s.scalar<long long>(
                "SELECT groupe_id FROM INSCRIPTIONS_GROUPES WHERE statut = 'ACTIVE' GROUP BY groupe_id "
                "ORDER BY COUNT(*) DESC, groupe_id LIMIT 1");
            out.slot = add_slot(s, out.group);
            QDate monday = year_start();
            while (monday.dayOfWeek() != 1) monday = monday.addDays(1);
            int week = 0;
            for (; monday <= observation_day(); monday = monday.addDays(7), ++week) {
                const auto occ = att::get_occurrence(s, actor, out.slot, monday);
                att::Marks marks;
                int n = 0;
                for (const auto& line : att::attendance_sheet(s, occ.id)) {
                    const int k = (n++ + week) % 10;
                    const QString status = k < 7    ? QStringLiteral("PRESENT")
                                           : k == 7 ? QStringLiteral("ABSENT")
                                           : k == 8 ? QStringLiteral("RETARD")
                                                    : QStringLiteral("JUSTIFIE");
                    marks.push_back({line.inscription_id, {status, std::nullopt}});
                }
                att::save_attendance(s, actor, occ.id, marks);
                out.held = occ.id;
            }
            const auto lines = att::attendance_sheet(s, out.held);
            out.students = static_cast<int>(lines.size());
            out.student = lines.front().eleve_id;
            out.save_target = out.held;
            for (std::size_t i = 0; i < lines.size() && out.thirty.size() < 30; ++i)
                out.thirty.push_back(lines[i].inscription_id);

            const QDate eval_date = observation_day().addDays(-30);
            out.evaluation =
                assess::save_evaluation(s, actor, out.group, QStringLiteral("Examen"), eval_date, 20, 2).id;
            assess::Scores scores;
            int n = 0;
            for (const auto& ig : att::enrolled_on(s, out.group, eval_date)) {
                ++n;
                scores.push_back(
                    {ig.id, n % 9 == 0 ? i18n::Value() : i18n::Value(QString::number(8 + n % 12) + ",5")});
            }
            assess::save_scores(s, actor, out.evaluation, scores);
        });
        return out;
    }();
    return data;
}

void BM_OpenRollCall(benchmark::State& state) {
    const auto& data = attendance();
    const QDate day = db::session_scope(
        db::Read, [&](db::Session& s) { return db::get<models::SeanceRealisee>(s, data.held).date_seance; });
    std::size_t lines = 0;
    for (auto _ : state) {
        const Id occ = db::session_scope(db::Write, [&](db::Session& s) {
            return att::get_occurrence(s, centre().actor, data.slot, day).id;
        });
        lines =
            db::session_scope(db::Read, [&](db::Session& s) { return att::attendance_sheet(s, occ).size(); });
    }
    state.SetLabel("one roll call opened (occurrence and its students with their marks)");
    state.counters["target_ms"] = 20;
    state.counters["students"] = static_cast<double>(lines);
    state.counters["no_growth"] = 1;
}

void BM_SaveRollCall(benchmark::State& state) {
    const auto& data = attendance();
    int round = 0;
    int changed = 0;
    for (auto _ : state) {
        att::Marks marks;
        const QString status = (++round % 2) ? QStringLiteral("ABSENT") : QStringLiteral("PRESENT");
        for (const Id id : data.thirty) marks.push_back({id, {status, std::nullopt}});
        changed = db::session_scope(db::Write, [&](db::Session& s) {
            return att::save_attendance(s, centre().actor, data.save_target, marks);
        });
    }
    state.SetLabel("a roll call of 30 students saved, every mark changed");
    state.counters["target_ms"] = 10;
    state.counters["changed"] = changed;
    state.counters["no_growth"] = 1;
}

void BM_StudentHistory(benchmark::State& state) {
    const auto& data = attendance();
    const std::vector<QString> all(att::STATUSES.begin(), att::STATUSES.end());
    std::size_t rows = 0;
    for (auto _ : state) {
        rows = db::session_scope(db::Read, [&](db::Session& s) {
            return att::search_attendance(s, year_start(), year_end(), std::nullopt, all, data.student)
                .size();
        });
    }
    state.SetLabel("a student's attendance history for the year");
    state.counters["target_ms"] = 30;
    state.counters["rows"] = static_cast<double>(rows);
}

void BM_GroupStats(benchmark::State& state) {
    const auto& data = attendance();
    int total = 0;
    for (auto _ : state) {
        total = db::session_scope(db::Read, [&](db::Session& s) {
            return att::attendance_stats(s, year_start(), year_end(), data.group)[4].second;
        });
    }
    state.SetLabel("a group's attendance statistics for the year");
    state.counters["target_ms"] = 100;
    state.counters["marks"] = total;
}

void BM_EvaluationResults(benchmark::State& state) {
    const auto& data = attendance();
    std::size_t rows = 0;
    for (auto _ : state) {
        rows = db::session_scope(db::Read, [&](db::Session& s) {
            return assess::evaluation_results(s, data.evaluation).rows.size();
        });
    }
    state.SetLabel("results of an evaluation (the fullest group)");
    state.counters["target_ms"] = 20;
    state.counters["students"] = static_cast<double>(rows);
    state.counters["no_growth"] = 1;
}

}  // namespace

BENCHMARK(BM_OpenRollCall)
    ->Name("attendance_open_roll_call")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5);
BENCHMARK(BM_SaveRollCall)
    ->Name("attendance_save_roll_call")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5);
BENCHMARK(BM_StudentHistory)
    ->Name("attendance_student_history")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5);
BENCHMARK(BM_GroupStats)
    ->Name("attendance_group_stats")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5);
BENCHMARK(BM_EvaluationResults)
    ->Name("assessment_results")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5);

}  // namespace darsova::bench
