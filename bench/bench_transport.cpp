// Transport groups on the opened centre, rows of darsova_bench. Once per process, on the copy:
// the busiest transport group is found (one is made, with its registrations, when the centre has
// none), and a second district is given 100 current students who use transport and are registered
// nowhere, its group made roomy enough for them. Then:
//   "transport_beneficiaries"  the beneficiaries of the busiest group, as the groups tab lists
//                              them (one read transaction).
//   "transport_bulk_enrol"     the bulk registration of that district's 100 students from the
//                              year's first day with their ten dues each, in one write transaction rolled
//                              back afterwards so that every iteration registers the same 100.
#include <benchmark/benchmark.h>

#include <QString>
#include <stdexcept>

#include "centre_fixture.h"
#include "darsova/database/base.h"
#include "darsova/database/engine.h"
#include "darsova/database/models/students.h"
#include "darsova/services/transport/transport.h"
#include "declared_row.h"
#include "large_centre.h"

namespace darsova::bench {
namespace {

namespace ts = services::transport;

constexpr int kBulk = 100;

struct Transport {
    Id busiest = 0;     // the group with the most registrations
    Id bulk_group = 0;  // the group whose district has kBulk pending students
    long long registrations = 0;
};

// A district's group, made when the district has none that is not archived.
Id group_of(db::Session& s, Id quartier_id, long long capacity) {
    if (const auto id = s.scalar<long long>(
            "SELECT id FROM \"GROUPES_TRANSPORT\" WHERE quartier_id = ? AND statut <> 'ARCHIVE'",
            quartier_id))
        return *id;
    return ts::save_transport_group(s, centre().actor, quartier_id, capacity, Money(300)).id;
}

const Transport& transport() {
    static const Transport out = [] {
        Transport t;
        const auto& c = centre();
        db::session_scope(db::Write, [&](db::Session& s) {
            std::vector<Id> districts;
            s.each("SELECT id FROM \"QUARTIERS\" ORDER BY id",
                   [&](const db::Statement& st) { districts.push_back(st.column_int64(0)); });
            if (districts.size() < 2) throw std::runtime_error("the centre needs two districts");
            if (!s.scalar<long long>("SELECT 1 FROM \"INSCRIPTIONS_TRANSPORT\" LIMIT 1")) {
                // A centre generated before transport: one group filled from its district.
                const Id g = group_of(s, districts[0], 60);
                std::vector<Id> riders;
                s.each(
                    "SELECT id FROM \"ELEVES\" WHERE statut = 'ACTIF' AND quartier_id = ? ORDER BY id LIMIT "
                    "30",
                    [&](const db::Statement& st) { riders.push_back(st.column_int64(0)); }, districts[0]);
                for (const Id e : riders)
                    ts::enroll_transport(s, c.actor, e, c.year_id, g, QStringLiteral("ALLER_RETOUR"));
            }
            t.busiest = *s.scalar<long long>(
                "SELECT groupe_transport_id FROM \"INSCRIPTIONS_TRANSPORT\" WHERE statut = 'ACTIVE' "
                "GROUP BY groupe_transport_id ORDER BY COUNT(*) DESC, groupe_transport_id LIMIT 1");
            t.registrations = ts::active_transport_count(s, t.busiest, c.year_id);

            // The bulk district: the last one, given students until kBulk are pending.
            const Id district = districts.back();
            const Id g = group_of(s, district, 20);
            s.exec(
                "UPDATE \"GROUPES_TRANSPORT\" SET capacite_maximale = 10000, vehicule_id = NULL WHERE id = ?",
                g);
            // Pending as the service counts them: on the five-times centre some of the district's
            // students hold a cancelled registration of the year and are not registered again.
            const auto pending = ts::pending_beneficiaries(s, g, c.year_id).size();
            for (auto n = static_cast<long long>(pending), i = 0LL; n < kBulk; ++n, ++i) {
                models::Eleve e;
                e.code = QStringLiteral("BT-%1").arg(i, 6, 10, QLatin1Char('0'));
                e.nom = QStringLiteral("Transport");
                e.prenom = QStringLiteral("Élève %1").arg(i);
                e.sexe = QStringLiteral("F");
                e.quartier_id = district;
                e.beneficie_transport = true;
                db::insert(s, e);
            }
            t.bulk_group = g;
        });
        return t;
    }();
    return out;
}

// The highest identifiers of the tables a registration writes: the rows above them are the
// batch's, removed untimed so that every iteration registers the same students on the same tables.
struct Marks {
    long long registrations = 0, dues = 0, invoices = 0, audit = 0;
};

Marks marks(db::Session& s) {
    const auto top = [&](const char* table) {
        return s.scalar<long long>(std::string("SELECT MAX(id) FROM \"") + table + "\"").value_or(0);
    };
    return {top("INSCRIPTIONS_TRANSPORT"), top("ECHEANCES"), top("FACTURES"), top("JOURNAL_AUDIT")};
}

void BM_TransportBeneficiaries(benchmark::State& state) {
    const auto& t = transport();
    std::size_t rows = 0;
    for (auto _ : state)
        rows = db::session_scope(
            db::Read, [&](db::Session& s) { return ts::group_beneficiaries(s, t.busiest).size(); });
    declare_row(state, "beneficiaries of a group", 30);
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["registrations"] = static_cast<double>(t.registrations);
}

void BM_TransportBulkEnrol(benchmark::State& state) {
    const auto& t = transport();
    const auto& c = centre();
    int made = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const Marks before = db::session_scope(db::Read, [](db::Session& s) { return marks(s); });
        state.ResumeTiming();
        made = db::session_scope(db::Write, [&](db::Session& s) {
            return ts::enroll_beneficiaries(s, c.actor, t.bulk_group, c.year_id, year_start());
        });
        state.PauseTiming();
        db::session_scope(db::Write, [&](db::Session& s) {
            s.exec("DELETE FROM \"ECHEANCES\" WHERE id > ?", before.dues);
            s.exec("DELETE FROM \"FACTURES\" WHERE id > ?", before.invoices);
            s.exec("DELETE FROM \"INSCRIPTIONS_TRANSPORT\" WHERE id > ?", before.registrations);
            s.exec("DELETE FROM \"JOURNAL_AUDIT\" WHERE id > ?", before.audit);
        });
        state.ResumeTiming();
    }
    if (made < kBulk) state.SkipWithError("fewer students registered than the district holds");
    declare_row(state, "bulk enrolment of a district's 100 students", 200);
    state.counters["rows"] = static_cast<double>(made);
}

}  // namespace

BENCHMARK(BM_TransportBeneficiaries)
    ->Name("transport_beneficiaries")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5);
BENCHMARK(BM_TransportBulkEnrol)
    ->Name("transport_bulk_enrol")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5);

}  // namespace darsova::bench
