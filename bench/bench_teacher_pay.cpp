// Teacher pay on the opened centre, rows of darsova_bench. The generated centre pays its first 60
// teachers (times the scale) by percentage of their groups' tuition, by the hour on validated
// hours and on a monthly salary, every month of the year computed; the observation month is
// computed but still open. Measured on that month:
//   "teacher_month_compute_pourcentage", "..._heure", "..._mensuel"  the month of the busiest
//       teacher of that mode computed again, as the pay tab's button does it (one write
//       transaction);
//   "teacher_month_overview"  the month for every teacher, as the pay tab loads it (one write
//       transaction, since listing a month opens the missing ones).

#include <benchmark/benchmark.h>

#include <QDate>
#include <QString>
#include <array>
#include <optional>
#include <stdexcept>

#include "centre_fixture.h"
#include "darsova/database/engine.h"
#include "darsova/database/models.h"
#include "darsova/services/common.h"
#include "darsova/services/teacher_pay/computation.h"
#include "darsova/services/teacher_pay/conventions.h"
#include "darsova/services/teacher_pay/pay_months.h"
#include "large_centre.h"

namespace darsova::bench {
namespace {

namespace tps = services::teacher_pay;

struct TeacherPay {
    QString mois;
    std::array<Id, 3> period{};  // the month of the busiest teacher of each mode, in MODES order
};

const TeacherPay& teacher_pay() {
    static const TeacherPay pay = [] {
        TeacherPay out;
        out.mois = services::common::month_key(observation_day());
        db::session_scope(db::Write, [&](db::Session& s) {
            for (std::size_t mode = 0; mode < tps::MODES.size(); ++mode) {
                const auto teacher = s.scalar<long long>(
                    "SELECT c.enseignant_id FROM CONVENTIONS_REMUNERATION_ENSEIGNANTS c WHERE c.mode = ? "
                    "ORDER BY (SELECT COUNT(*) FROM GROUPES_SCOLAIRES g WHERE g.enseignant_id = "
                    "c.enseignant_id) "
                    "DESC, c.enseignant_id LIMIT 1",
                    QString::fromLatin1(tps::MODES[mode]));
                if (!teacher)
                    throw std::runtime_error("the centre has no teacher pay terms: generate it again");
                out.period[mode] = tps::ledger.get_period(s, centre().actor, *teacher, out.mois).id;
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
            benchmark::DoNotOptimize(tps::ledger.compute_period(s, centre().actor, period));
            details = tps::percentage_details(s, period).size();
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
        rows = db::session_scope(db::Write, [&](db::Session& s) {
            return tps::ledger.month_overview(s, centre().actor, mois).size();
        });
    }
    state.SetLabel("teacher pay month overview (every teacher with pay terms)");
    state.counters["target_ms"] = 2;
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
