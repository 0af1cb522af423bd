// The payment at the cash desk, rows of darsova_bench, each payment committed on the process's
// copy of the centre, in its own write transaction, cycling through the families that owe:
//   "record_payment"                    a family payment of 20.00 spread automatically over the
//       oldest dues of its children (most often part of one due);
//   "record_payment_several_dues"       a family payment of exactly what its four oldest open dues
//       still owe, so that it is spread over four dues (the amount read before the run, untimed);
//   "<each>_floor"                      the same SQLite work done by plain prepared statements in the
//       same kind of transaction: the family's open dues, the next receipt number, the payment row,
//       for each due paid its update and its allocation row, the audit row; nothing checked.
// Each row is held to at most twice its floor, and its 99th percentile to 1.5 times the floor's (the
// tail is mostly the commits that also checkpoint the write-ahead log into the database).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <concepts>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "centre_fixture.h"
#include "darsova/database/engine.h"
#include "darsova/foundation/decimal.h"
#include "darsova/services/finance/payments.h"
#include "declared_row.h"
#include "large_centre.h"
#include "sessions.h"

namespace darsova::bench {

namespace {

namespace fin = services::finance;

constexpr long long kSmallCents = 2000;
constexpr int kSeveralDues = 4;

// What the families still owe, in cents, shared by every payment of the process so that a family
// is never asked for more than it owes.
std::vector<long long>& owing() {
    static std::vector<long long> left = centre().family_owing_cents;
    return left;
}

// The next family (by position) that owes at least `cents`, or none.
std::optional<std::size_t> next_family(long long cents) {
    static std::size_t next = 0;
    auto& left = owing();
    for (std::size_t tried = 0; tried < left.size(); ++tried) {
        const std::size_t k = next++ % left.size();
        if (left[k] >= cents) return k;
    }
    return std::nullopt;
}

// One payment: the family's guardian pays `cents`.
struct Plan {
    Id parent = 0;
    long long cents = 0;
};

// What the family's open dues still owe, in cents, in paying order (the automatic allocation's:
// oldest due date first, then month, then identifier), at most `limit` of them.
constexpr const char* kOpenDuesSql =
    "SELECT id, CAST(ROUND((montant_net - montant_paye) * 100) AS INTEGER) FROM \"ECHEANCES\" "
    "WHERE eleve_id IN (SELECT eleve_id FROM \"ELEVES_PARENTS\" WHERE parent_id = ?1) "
    "AND annulee = 0 AND montant_paye < montant_net ORDER BY date_limite, mois, id";

std::vector<long long> open_dues_cents(db::Session& s, Id parent, std::size_t limit) {
    std::vector<long long> out;
    s.each(
        kOpenDuesSql,
        [&](const db::Statement& row) {
            if (out.size() < limit) out.push_back(row.column_int64(1));
        },
        parent);
    return out;
}

// The next payment: 20.00, or what the family's four oldest open dues still owe.
std::optional<Plan> next_plan(bool several) {
    for (std::size_t tried = 0; tried < owing().size(); ++tried) {
        const auto k = next_family(several ? 1 : kSmallCents);
        if (!k) return std::nullopt;
        const Id parent = centre().families[*k];
        long long cents = kSmallCents;
        if (several) {
            const auto dues = read([&](db::Session& s) { return open_dues_cents(s, parent, kSeveralDues); });
            if (dues.size() < static_cast<std::size_t>(kSeveralDues)) continue;
            cents = 0;
            for (const long long d : dues) cents += d;
        }
        owing()[*k] -= cents;
        return Plan{parent, cents};
    }
    return std::nullopt;
}

double p99_of(std::vector<double> took) {
    if (took.empty()) return 0;
    std::sort(took.begin(), took.end());
    return took[std::min(took.size() - 1, took.size() * 99 / 100)];
}

// Times each payment with body(plan), one write transaction each.
template <class Body>
void payments(benchmark::State& state, bool several, Body body) {
    std::vector<double> took;
    for (auto _ : state) {
        const auto plan = next_plan(several);
        if (!plan) {
            state.SkipWithError("no family owes enough any more");
            return;
        }
        const auto started = std::chrono::steady_clock::now();
        write([&](db::Session& s) { body(s, *plan); });
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        state.SetIterationTime(ms / 1e3);
        took.push_back(ms);
    }
    state.counters["p99_ms"] = p99_of(took);
}

void record(db::Session& s, const Plan& plan) {
    fin::PaymentOptions options;
    options.parent_id = plan.parent;
    options.pay_date = observation_day();
    fin::record_payment(s, centre().actor, Money::of(Decimal::from_mantissa(plan.cents, 2)),
                        centre().cash_mode_id, options);
}

// ---- The floor ----------------------------------------------------------------------------------

// A prepared statement of the floor's, kept for the process as the engine keeps its own.
class Raw {
  public:
    Raw(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &st_, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
    }
    ~Raw() { sqlite3_finalize(st_); }
    Raw(const Raw&) = delete;
    Raw& operator=(const Raw&) = delete;

    template <std::integral T>
    Raw& bind(int i, T v) {
        return check(sqlite3_bind_int64(st_, i, static_cast<sqlite3_int64>(v)));
    }
    Raw& bind(int i, double v) { return check(sqlite3_bind_double(st_, i, v)); }
    Raw& bind(int i, const std::string& v) {
        return check(sqlite3_bind_text(st_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
    }
    bool step() {
        const int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
        return false;
    }
    void done() { sqlite3_reset(st_); }
    long long integer(int c) const { return sqlite3_column_int64(st_, c); }
    std::string text(int c) const {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st_, c));
        return t ? t : "";
    }

  private:
    Raw& check(int rc) {
        if (rc != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db_));
        return *this;
    }
    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
};

struct FloorStatements {
    explicit FloorStatements(sqlite3* db)
        : dues(db, kOpenDuesSql),
          receipt(db,
                  "SELECT MAX(numero_recu) FROM \"PAIEMENTS\" WHERE length(numero_recu) = length(?1) + 6 "
                  "AND numero_recu > ?1 AND numero_recu < ?1 || ':'"),
          payment(
              db,
              "INSERT INTO \"PAIEMENTS\" (numero_recu, parent_id, date_paiement, montant, mode_paiement_id, "
              "utilisateur_id, statut, created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, 'VALIDE', ?7, "
              "?7)"),
          due(db, "UPDATE \"ECHEANCES\" SET montant_paye = montant_paye + ?1, updated_at = ?2 WHERE id = ?3"),
          allocation(db,
                     "INSERT INTO \"AFFECTATIONS_PAIEMENTS\" (paiement_id, echeance_id, montant, created_at, "
                     "updated_at) VALUES (?1, ?2, ?3, ?4, ?4)"),
          audit(db,
                "INSERT INTO \"JOURNAL_AUDIT\" (horodatage, utilisateur_id, nom_utilisateur, action, entite, "
                "entite_id, details) VALUES (?1, ?2, ?3, 'PAIEMENT', 'PAIEMENTS', ?4, ?5)") {}
    Raw dues, receipt, payment, due, allocation, audit;
};

std::string amount_text(long long cents) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld.%02lld", cents / 100, cents % 100);
    return buf;
}

void record_floor(db::Session& s, const Plan& plan) {
    // Prepared once per connection (the engine keeps one per thread).
    static sqlite3* prepared_on = nullptr;
    static std::unique_ptr<FloorStatements> statements;
    sqlite3* db = raw_handle(s);
    if (prepared_on != db) {
        (void)statements.release();  // never finalized on a connection that may be closed already
        statements = std::make_unique<FloorStatements>(db);
        prepared_on = db;
    }
    FloorStatements& st = *statements;
    static const std::string stamp = "2025-06-20 10:00:00.000000";
    static const std::string day = observation_day().toString(Qt::ISODate).toStdString();
    static const std::string user = centre().actor.username.toStdString();
    const std::string prefix = "RC-" + std::to_string(observation_day().year()) + "-";

    std::vector<std::pair<long long, long long>> parts;  // due, cents
    long long left = plan.cents;
    st.dues.bind(1, plan.parent);
    while (left > 0 && st.dues.step()) {
        const long long part = std::min(left, st.dues.integer(1));
        parts.emplace_back(st.dues.integer(0), part);
        left -= part;
    }
    st.dues.done();

    st.receipt.bind(1, prefix);
    long long number = 1;
    if (st.receipt.step() && !st.receipt.text(0).empty())
        number = std::stoll(st.receipt.text(0).substr(prefix.size())) + 1;
    st.receipt.done();
    char receipt[32];
    std::snprintf(receipt, sizeof receipt, "%s%06lld", prefix.c_str(), number);

    st.payment.bind(1, std::string(receipt))
        .bind(2, plan.parent)
        .bind(3, day)
        .bind(4, static_cast<double>(plan.cents) / 100)
        .bind(5, centre().cash_mode_id)
        .bind(6, centre().actor.id)
        .bind(7, stamp);
    st.payment.step();
    st.payment.done();
    const long long payment_id = sqlite3_last_insert_rowid(db);

    std::string allocations;
    for (const auto& [due_id, cents] : parts) {
        st.due.bind(1, static_cast<double>(cents) / 100).bind(2, stamp).bind(3, due_id);
        st.due.step();
        st.due.done();
        st.allocation.bind(1, payment_id)
            .bind(2, due_id)
            .bind(3, static_cast<double>(cents) / 100)
            .bind(4, stamp);
        st.allocation.step();
        st.allocation.done();
        allocations += (allocations.empty() ? "\"" : ", \"") + std::to_string(due_id) + "\": \"" +
                       amount_text(cents) + "\"";
    }
    const std::string details = std::string("{\"recu\": \"") + receipt + "\", \"montant\": \"" +
                                amount_text(plan.cents) + "\", \"affectations\": {" + allocations + "}}";
    st.audit.bind(1, stamp)
        .bind(2, centre().actor.id)
        .bind(3, user)
        .bind(4, std::to_string(payment_id))
        .bind(5, details);
    st.audit.step();
    st.audit.done();
}

void BM_RecordPayment(benchmark::State& state) {
    payments(state, false, record);
    declare_row(state, "record_payment, 20.00 allocated automatically, committed", 5);
    state.counters["floor_limit"] = 2;
    state.counters["p99_floor_limit"] = 1.5;
}

void BM_RecordPaymentFloor(benchmark::State& state) {
    payments(state, false, record_floor);
}

void BM_RecordPaymentSeveral(benchmark::State& state) {
    payments(state, true, record);
    declare_row(state, "record_payment over a family's four oldest open dues, committed", 5);
    state.counters["floor_limit"] = 2;
    state.counters["p99_floor_limit"] = 1.5;
}

void BM_RecordPaymentSeveralFloor(benchmark::State& state) {
    payments(state, true, record_floor);
}

}  // namespace

void register_payment_benchmarks() {
    const struct {
        const char* name;
        void (*body)(benchmark::State&);
        int iterations;
    } rows[] = {
        {"record_payment", BM_RecordPayment, 300},
        {"record_payment_floor", BM_RecordPaymentFloor, 300},
        // Each run pays off four dues of a family: the large centre has about six open dues a
        // family, so fewer runs.
        {"record_payment_several_dues", BM_RecordPaymentSeveral, 100},
        {"record_payment_several_dues_floor", BM_RecordPaymentSeveralFloor, 100},
    };
    for (const auto& row : rows)
        benchmark::RegisterBenchmark(row.name, row.body)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(row.iterations)
            ->Repetitions(5);
}

}  // namespace darsova::bench
