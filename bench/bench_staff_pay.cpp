// Salaried-staff pay on the opened centre, rows of darsova_bench. A centre without salaried staff
// (one generated before they were) gets on its copy 20 people per scale unit (the scale read from the
// centre's drivers, 30 per unit), once per process, spread over the three categories, each with a year of pay
// made through the services (two pay lines a month, the month computed, an advance charged to it and a
// settlement, the months before the current one closed). Then:
//   "staff_month_compute"  one person's current month computed again, as the pay tab's button
//                          does it (one write transaction);
//   "staff_month_overview" the current month for everyone, as the pay tab loads it (one write
//                          transaction, since listing a month may open missing periods).
#include <benchmark/benchmark.h>

#include <QDate>
#include <QString>
#include <algorithm>
#include <vector>

#include "centre_fixture.h"
#include "darsova/database/engine.h"
#include "darsova/database/models/staff.h"
#include "darsova/foundation/clock.h"
#include "darsova/services/common.h"
#include "darsova/services/staff/staff.h"
#include "darsova/services/staff_pay/pay_months.h"

namespace darsova::bench {
namespace {

namespace sps = services::staff_pay;
namespace stf = services::staff;

constexpr int kStaffPerUnit = 20;
constexpr int kDriversPerUnit = 30;

struct StaffPay {
    QString current_month;
    Id current_period = 0;  // the first person's current month
    int people = 0;
};

const StaffPay& staff_pay() {
    static const StaffPay pay = [] {
        const auto& actor = centre().actor;
        const QDate today = clock::today();
        const auto months = services::common::iter_months(today.addMonths(-11), today);
        StaffPay out;
        out.current_month = months.back();
        db::session_scope(db::Write, [&](db::Session& s) {
            // A centre generated with its salaried staff and their year of pay is measured as it is;
            // adding people would double the month the overview walks.
            const long long present =
                s.scalar<long long>("SELECT COUNT(*) FROM \"PERSONNEL_SALARIE\"").value_or(0);
            if (present > 0) {
                out.people = static_cast<int>(present);
                const Id first = s.scalar<long long>("SELECT MIN(id) FROM \"PERSONNEL_SALARIE\"").value_or(0);
                out.current_period = sps::ledger.get_period(s, actor, first, out.current_month).id;
                return;
            }
            const long long drivers = s.scalar<long long>("SELECT COUNT(*) FROM \"CHAUFFEURS\"").value_or(0);
            out.people = kStaffPerUnit * std::max<long long>(1, drivers / kDriversPerUnit);
            for (int n = 0; n < out.people; ++n) {
                stf::StaffData d;
                d.categorie = QString::fromLatin1(models::STAFF_CATEGORIES[n % 3]);
                d.salaire_mensuel = Money(2600 + 20 * n);
                d.nom = QStringLiteral("Employe%1").arg(out.people - n, 3, 10, QLatin1Char('0'));
                d.prenom = QStringLiteral("Bench");
                d.cin = QStringLiteral("BPS%1").arg(n);
                d.date_debut = services::common::month_bounds(months.front()).first;
                const Id person = stf::save_staff(s, actor, d).id;
                for (const QString& mois : months) {
                    const auto period = sps::ledger.get_period(s, actor, person, mois);
                    sps::ledger.add_element(s, actor, period.id, QStringLiteral("PRIME"),
                                            QStringLiteral("Assiduité"), Money(150));
                    sps::ledger.add_element(s, actor, period.id, QStringLiteral("RETENUE"),
                                            QStringLiteral("Retard"),
                                            Money::of(Decimal::from_mantissa(3550, 2)));
                    sps::ledger.compute_period(s, actor, period.id);
                    const QDate day = services::common::month_bounds(mois).second;
                    const auto advance =
                        sps::ledger.record_advance(s, actor, person, Money(400), centre().cash_mode_id, day);
                    sps::ledger.impute_advance(s, actor, advance.id, period.id, Money(400));
                    sps::ledger.record_payment(s, actor, period.id, Money(1000), centre().cash_mode_id, day);
                    if (mois != out.current_month)
                        sps::ledger.close_period(s, actor, period.id);
                    else if (n == 0)
                        out.current_period = period.id;
                }
            }
        });
        return out;
    }();
    return pay;
}

void BM_StaffMonthCompute(benchmark::State& state) {
    const Id period = staff_pay().current_period;
    for (auto _ : state) {
        db::session_scope(db::Write, [&](db::Session& s) {
            benchmark::DoNotOptimize(sps::ledger.compute_period(s, centre().actor, period));
        });
    }
    state.SetLabel("one staff month computed");
    state.counters["target_ms"] = 10;
    state.counters["no_growth"] = 1;
}

void BM_StaffMonthOverview(benchmark::State& state) {
    const QString mois = staff_pay().current_month;
    std::size_t rows = 0;
    for (auto _ : state) {
        rows = db::session_scope(db::Write, [&](db::Session& s) {
            return sps::ledger.month_overview(s, centre().actor, mois).size();
        });
    }
    state.SetLabel("the staff month overview");
    state.counters["target_ms"] = 0.4;
    state.counters["rows"] = static_cast<double>(rows);
}

}  // namespace

BENCHMARK(BM_StaffMonthCompute)
    ->Name("staff_month_compute")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5);
BENCHMARK(BM_StaffMonthOverview)
    ->Name("staff_month_overview")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5);

}  // namespace darsova::bench
