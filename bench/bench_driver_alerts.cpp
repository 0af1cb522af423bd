// Driver alerts on the opened centre, a row of darsova_bench. The generator gives the drivers their
// licences and contracts in a spread that raises every kind of alert; a centre generated before it
// did gets the same spread here, once per process, on the copy: no licence, an unverified licence,
// one expired, one expiring, a licence replaced by a newer one, a contract ended, one ending, an
// amendment in force. Then:
//   "driver_alerts"  the alerts of all drivers, as the transport alerts tab reads them (one read
//                    transaction).
#include <benchmark/benchmark.h>

#include <QDate>
#include <QString>
#include <vector>

#include "centre_fixture.h"
#include "darsova/database/engine.h"
#include "darsova/foundation/clock.h"
#include "darsova/services/drivers/alerts.h"
#include "darsova/services/drivers/contracts.h"
#include "darsova/services/drivers/permits.h"
#include "declared_row.h"

namespace darsova::bench {
namespace {

namespace ds = services::drivers;

struct Drivers {
    long long count = 0;
};

ds::PermitData licence(const QString& numero, Id category, std::optional<QDate> expires, bool verified) {
    ds::PermitData p;
    p.numero = numero;
    p.category_ids = {category};
    p.issued = QDate(2010, 1, 1);
    p.expires = expires;
    if (verified) p.verified_on = clock::today().addMonths(-2);
    return p;
}

ds::ContractData contract(const QString& kind, const QDate& start, std::optional<QDate> end,
                          std::optional<Id> parent = std::nullopt) {
    ds::ContractData c;
    c.kind = kind;
    c.start = start;
    c.end = end;
    c.parent_id = parent;
    c.reference = QStringLiteral("REF-%1").arg(start.toString(QStringLiteral("yyyyMMdd")));
    return c;
}

const Drivers& drivers() {
    static const Drivers out = [] {
        Drivers d;
        const auto& actor = centre().actor;
        const QDate today = clock::today();
        db::session_scope(db::Write, [&](db::Session& s) {
            if (s.scalar<long long>("SELECT COUNT(*) FROM \"PERMIS_CONDUIRE\"").value_or(0) > 0) return;
            const Id category = *s.scalar<long long>("SELECT id FROM \"CATEGORIES_PERMIS\" WHERE code = 'D'");
            std::vector<Id> ids;
            s.each("SELECT id FROM \"CHAUFFEURS\" ORDER BY id",
                   [&](const db::Statement& st) { ids.push_back(st.column_int64(0)); });
            for (std::size_t n = 0; n < ids.size(); ++n) {
                const Id id = ids[n];
                const QString numero = QStringLiteral("PC-%1").arg(id);
                switch (n % 6) {
                    case 0:
                        break;  // no licence
                    case 1:
                        ds::save_permit(s, actor, id, licence(numero, category, today.addDays(30), true));
                        break;
                    case 2:
                        ds::save_permit(s, actor, id, licence(numero, category, today.addDays(400), false));
                        break;
                    case 3:
                        ds::save_permit(s, actor, id, licence(numero, category, today.addDays(-10), true));
                        break;
                    case 4:
                        ds::save_permit(s, actor, id,
                                        licence(numero + "-A", category, today.addDays(-300), true));
                        ds::save_permit(s, actor, id, licence(numero, category, std::nullopt, true));
                        break;
                    default:
                        ds::save_permit(s, actor, id, licence(numero, category, today.addDays(200), true));
                }
                const Id main =
                    ds::save_contract(s, actor, id, contract("CDI", today.addYears(-2), std::nullopt)).id;
                if (n % 3 == 0) {
                    ds::save_contract(
                        s, actor, id,
                        contract("CDD", today.addYears(-1), today.addDays(static_cast<int>(n % 60))));
                } else if (n % 4 == 1) {
                    ds::save_contract(s, actor, id,
                                      contract("CDD", today.addYears(-3), today.addYears(-2).addDays(-1)));
                    ds::save_contract(s, actor, id,
                                      contract("AUTRE", today.addMonths(-6), std::nullopt, main));
                }
            }
        });
        d.count = db::session_scope(db::Read, [](db::Session& s) {
            return s.scalar<long long>("SELECT COUNT(*) FROM \"CHAUFFEURS\"").value_or(0);
        });
        return d;
    }();
    return out;
}

void BM_DriverAlerts(benchmark::State& state) {
    const long long count = drivers().count;
    std::size_t alerts = 0;
    for (auto _ : state)
        alerts = db::session_scope(db::Read, [](db::Session& s) { return ds::driver_alerts(s).size(); });
    declare_row(state, "the alerts of all drivers", 20);
    state.counters["rows"] = static_cast<double>(alerts);
    state.counters["drivers"] = static_cast<double>(count);
}

}  // namespace

BENCHMARK(BM_DriverAlerts)
    ->Name("driver_alerts")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5);

}  // namespace darsova::bench
