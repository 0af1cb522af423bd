// Teacher pay on the opened centre, rows of darsova_bench: the first 60 teachers of the copy get a
// pay convention once per process, through the services: a third by percentage of their groups'
// tuition (with a particular rate for one of their groups), a third by the hour (one weekly slot of
// one of their groups held and validated every week of the month) and a third on a monthly salary
// with adjustments. The month is the one before the observation day, whose dues are all billed.
//   "teacher_month_compute_pourcentage", "..._heure", "..._mensuel"  one teacher's month computed
//       in that mode, as the pay tab's button does it (one write transaction);
//   "teacher_month_overview"  the month for the 60 teachers, as the pay tab loads it (one write
//       transaction, since listing a month opens the missing ones).
#include <benchmark/benchmark.h>

#include <QDate>
#include <QString>
#include <QTime>
#include <array>
#include <optional>
#include <vector>

#include "centre_fixture.h"
#include "darsova/database/base.h"
#include "darsova/database/engine.h"
#include "darsova/database/models.h"
#include "darsova/services/attendance_service.h"
#include "darsova/services/common.h"
#include "darsova/services/teacher_payroll_service.h"
#include "large_centre.h"

namespace darsova::bench {
namespace {

namespace tp = services::teacher_payroll_service;

constexpr int kTeachers = 60;

struct TeacherPay {
    QString mois;
    std::array<Id, 3> period{};  // the month of the busiest teacher of each mode, in MODES order
};

// A weekly slot of the group for the hourly teachers: the generated centre has no timetable, and
// slots are another service's rows, not what is measured here.
Id add_slot(db::Session& s, Id group_id, Id teacher_id, int weekday) {
    models::Seance slot;
    slot.groupe_id = group_id;
    slot.enseignant_id = teacher_id;
    slot.salle_id = *s.scalar<long long>("SELECT MIN(id) FROM SALLES");
    slot.jour = weekday;
    slot.heure_debut = QTime(17, 0);
    slot.heure_fin = QTime(18, 30);
    slot.date_debut = year_start();
    slot.date_fin = year_end();
    db::insert(s, slot);
    return slot.id;
}

const TeacherPay& teacher_pay() {
    static const TeacherPay pay = [] {
        const auto& actor = centre().actor;
        TeacherPay out;
        out.mois = services::common::month_key(observation_day().addMonths(-1));
        const auto [first, last] = services::common::month_bounds(out.mois);
        db::session_scope(db::Write, [&](db::Session& s) {
            // Teachers with the most groups first, so that each mode's measured teacher is a busy one.
            std::vector<std::pair<Id, std::optional<Id>>> teachers;  // teacher, one of their groups
            s.each(
                "SELECT e.id, (SELECT MIN(g.id) FROM GROUPES_SCOLAIRES g WHERE g.enseignant_id = e.id) FROM "
                "ENSEIGNANTS e ORDER BY (SELECT COUNT(*) FROM GROUPES_SCOLAIRES g WHERE g.enseignant_id = "
                "e.id) "
                "DESC, e.id LIMIT ?",
                [&](const db::Statement& st) {
                    teachers.emplace_back(st.column_int64(0), st.is_null(1)
                                                                  ? std::nullopt
                                                                  : std::optional<Id>(st.column_int64(1)));
                },
                kTeachers);
            for (std::size_t n = 0; n < teachers.size(); ++n) {
                const auto [teacher, group] = teachers[n];
                const int mode = static_cast<int>(n % 3);
                tp::ConventionOptions o;
                if (mode == 0) {
                    o.rate = Decimal(40);
                    if (group) o.group_rates = {{*group, Decimal(45)}};
                } else if (mode == 1) {
                    o.hourly = QStringLiteral("85");
                }
                tp::save_convention(s, actor, teacher, tp::MODES[mode], year_start(), o);
                const auto period = tp::get_period(s, actor, teacher, out.mois);
                if (mode == 1 && group) {
                    const Id slot = add_slot(s, *group, teacher, first.dayOfWeek());
                    std::vector<Id> held;
                    for (QDate day = first; day <= last; day = day.addDays(7)) {
                        namespace as = services::attendance_service;
                        const auto occurrence = as::get_occurrence(s, actor, slot, day);
                        as::set_occurrence_status(s, actor, occurrence.id, QStringLiteral("REALISEE"));
                        held.push_back(occurrence.id);
                    }
                    tp::validate_hours(s, actor, held);
                }
                if (mode == 2) {
                    tp::set_monthly_salary(s, actor, teacher, QStringLiteral("%1.00").arg(4200 + 50 * n),
                                           year_start());
                    tp::set_adjustments(s, actor, period.id, "300", "150", "75.50");
                }
                if (n < 3) out.period[mode] = period.id;
            }
        });
        return out;
    }();
    return pay;
}

template <int mode>
void BM_TeacherMonthCompute(benchmark::State& state) {
    const Id period = teacher_pay().period[mode];
    std::size_t details = 0;
    for (auto _ : state) {
        db::session_scope(db::Write, [&](db::Session& s) {
            benchmark::DoNotOptimize(tp::compute_period(s, centre().actor, period));
            details = tp::percentage_details(s, period).size();
        });
    }
    static const std::array<const char*, 3> labels = {"one teacher's month computed by percentage",
                                                      "one teacher's month computed by the hour",
                                                      "one teacher's month computed on a monthly salary"};
    state.SetLabel(labels[mode]);
    state.counters["target_ms"] = 20;
    state.counters["dues"] = static_cast<double>(details);
}

void BM_TeacherMonthOverview(benchmark::State& state) {
    const QString mois = teacher_pay().mois;
    std::size_t rows = 0;
    for (auto _ : state) {
        rows = db::session_scope(
            db::Write, [&](db::Session& s) { return tp::month_overview(s, centre().actor, mois).size(); });
    }
    state.SetLabel("teacher pay month overview (60 teachers with a convention)");
    state.counters["target_ms"] = 100;
    state.counters["rows"] = static_cast<double>(rows);
}

}  // namespace

BENCHMARK(BM_TeacherMonthCompute<0>)
    ->Name("teacher_month_compute_pourcentage")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5);
BENCHMARK(BM_TeacherMonthCompute<1>)
    ->Name("teacher_month_compute_heure")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5);
BENCHMARK(BM_TeacherMonthCompute<2>)
    ->Name("teacher_month_compute_mensuel")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5);
BENCHMARK(BM_TeacherMonthOverview)
    ->Name("teacher_month_overview")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5);

}  // namespace darsova::bench
