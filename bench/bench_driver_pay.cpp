// Driver pay on the opened centre, rows of darsova_bench. The generated centre's drivers (30 per
// scale unit, with a year of pay) are measured; a centre generated without them gets 30 drivers on
// its copy, once per process, each with a year of pay made through the services (two pay elements
// a month, the month computed, an advance charged to it and a settlement, the months before the
// current one closed). Then:
//   "driver_month_compute"  one driver's current month computed again, as the pay tab's button
//                           does it (one write transaction);
//   "driver_month_overview" the current month for every driver, as the pay tab loads it (one
//                           write transaction, since listing a month may open missing periods).
#include <benchmark/benchmark.h>

#include <QDate>
#include <QString>
#include <vector>

#include "centre_fixture.h"
#include "darsova/database/engine.h"
#include "darsova/database/models/transport.h"
#include "darsova/foundation/clock.h"
#include "darsova/services/common.h"
#include "darsova/services/driver_pay/pay_months.h"

namespace darsova::bench {
namespace {

namespace dps = services::driver_pay;

constexpr int kDrivers = 30;

struct DriverPay {
    QString current_month;
    Id current_period = 0;  // the first driver's current month
};

// Drivers are written directly: their records are another service's, not what is measured here.
Id add_driver(db::Session& s, int n) {
    models::Chauffeur c;
    c.code = QStringLiteral("BCH-%1").arg(n, 4, 10, QLatin1Char('0'));
    c.nom = QStringLiteral("Chauffeur%1").arg(kDrivers - n, 2, 10, QLatin1Char('0'));
    c.prenom = QStringLiteral("Bench");
    c.cin = QStringLiteral("BCIN%1").arg(n);
    c.telephone = QStringLiteral("0611%1").arg(n, 6, 10, QLatin1Char('0'));
    db::insert(s, c);
    return c.id;
}

// The centre's own drivers when its generator gave them a year of pay; otherwise (a centre
// generated without drivers) 30 drivers with a year of pay added to the copy.
const DriverPay& driver_pay() {
    static const DriverPay pay = [] {
        const auto& actor = centre().actor;
        const QDate today = clock::today();
        const auto months = services::common::iter_months(today.addMonths(-11), today);
        DriverPay out;
        out.current_month = months.back();
        db::session_scope(db::Write, [&](db::Session& s) {
            const auto paid = s.scalar<long long>(
                "SELECT MIN(chauffeur_id) FROM \"PERIODES_PAIE_CHAUFFEURS\" WHERE mois = ? AND net_du IS NOT "
                "NULL",
                out.current_month);
            if (paid) {
                out.current_period = dps::ledger.get_period(s, actor, *paid, out.current_month).id;
                return;
            }
            for (int n = 0; n < kDrivers; ++n) {
                const Id driver = add_driver(s, n);
                const QDate start = services::common::month_bounds(months.front()).first;
                dps::set_salary(s, actor, driver, Money(2800 + 25 * n), start);
                for (const QString& mois : months) {
                    const auto period = dps::ledger.get_period(s, actor, driver, mois);
                    dps::ledger.add_element(s, actor, period.id, QStringLiteral("PRIME"),
                                            QStringLiteral("Assiduité"), Money(150));
                    dps::ledger.add_element(s, actor, period.id, QStringLiteral("RETENUE"),
                                            QStringLiteral("Retard"),
                                            Money::of(Decimal::from_mantissa(3550, 2)));
                    dps::ledger.compute_period(s, actor, period.id);
                    const QDate day = services::common::month_bounds(mois).second;
                    const auto advance =
                        dps::ledger.record_advance(s, actor, driver, Money(500), centre().cash_mode_id, day);
                    dps::ledger.impute_advance(s, actor, advance.id, period.id, Money(500));
                    dps::ledger.record_payment(s, actor, period.id, Money(1000), centre().cash_mode_id, day);
                    if (mois != out.current_month)
                        dps::ledger.close_period(s, actor, period.id);
                    else if (n == 0)
                        out.current_period = period.id;
                }
            }
        });
        return out;
    }();
    return pay;
}

void BM_DriverMonthCompute(benchmark::State& state) {
    const Id period = driver_pay().current_period;
    for (auto _ : state) {
        db::session_scope(db::Write, [&](db::Session& s) {
            benchmark::DoNotOptimize(dps::ledger.compute_period(s, centre().actor, period));
        });
    }
    state.SetLabel("one driver's month computed");
    state.counters["target_ms"] = 10;
    state.counters["no_growth"] = 1;
}

void BM_DriverMonthOverview(benchmark::State& state) {
    const QString mois = driver_pay().current_month;
    std::size_t rows = 0;
    for (auto _ : state) {
        rows = db::session_scope(db::Write, [&](db::Session& s) {
            return dps::ledger.month_overview(s, centre().actor, mois).size();
        });
    }
    state.SetLabel("driver pay month overview");
    state.counters["target_ms"] = 0.6;
    state.counters["rows"] = static_cast<double>(rows);
}

}  // namespace

BENCHMARK(BM_DriverMonthCompute)
    ->Name("driver_month_compute")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5);
BENCHMARK(BM_DriverMonthOverview)
    ->Name("driver_month_overview")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5);

}  // namespace darsova::bench
