// The operations whose cost grows with a centre's data, measured on a generated centre:
//   darsova_bench --centre=FOLDER [Google Benchmark flags]
// FOLDER is a data folder made by darsova_generate_centre; the benchmarks work on a copy of it.
// Every benchmark reports wall-clock milliseconds.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench_import.h"
#include "centre_fixture.h"
#include "darsova/database/bootstrap.h"
#include "darsova/database/engine.h"
#include "darsova/database/models/pedagogy.h"
#include "darsova/database/models/students.h"
#include "darsova/services/finance/billing.h"
#include "darsova/services/finance/payments.h"
#include "darsova/services/finance/receivables.h"
#include "darsova/services/security/access_control.h"
#include "darsova/services/settings/currency_lock.h"
#include "darsova/services/settings/settings.h"
#include "darsova/services/students/students.h"
#include "declared_row.h"
#include "large_centre.h"
#include "sessions.h"

namespace darsova::bench {

void register_payment_benchmarks();

namespace {

namespace fin = services::finance;
namespace stu = services::students;

// ---- Start-up -----------------------------------------------------------------------------------

// What the program does with the database before it shows the login dialog: the bootstrap
// (schema check, new engine, reference seed), the second start-up transaction (currency, support
// telephone, paper format) and the first-run test.
void BM_Startup(benchmark::State& state) {
    for (auto _ : state) {
        db::bootstrap(centre().database_url);
        write([](db::Session& s) {
            services::settings::load_currency(s);
            services::settings::migrate_support_phone(s);
            benchmark::DoNotOptimize(services::settings::paper_format(s));
        });
        benchmark::DoNotOptimize(write([](db::Session& s) { return services::security::has_any_user(s); }));
    }
    declare_row(state, "start-up before the login dialog (database part)", 8);
}

// ---- Billing a whole year -----------------------------------------------------------------------

// The rows of a table as stored, for inserting them again unchanged with plain prepared
// statements.
class StoredRows {
  public:
    StoredRows() = default;
    StoredRows(const StoredRows&) = delete;
    StoredRows& operator=(const StoredRows&) = delete;
    ~StoredRows() {
        for (auto& row : rows_)
            for (auto* v : row) sqlite3_value_free(v);
    }

    void load(db::Session& s, const std::string& table, const std::string& where) {
        auto st = s.prepare("SELECT * FROM \"" + table + "\" " + where);
        sqlite3_stmt* h = st.handle();
        const int n = sqlite3_column_count(h);
        std::string cols, marks;
        for (int i = 0; i < n; ++i) {
            cols += std::string(i ? ", \"" : "\"") + sqlite3_column_name(h, i) + "\"";
            marks += i ? ", ?" : "?";
        }
        insert_sql_ = "INSERT INTO \"" + table + "\" (" + cols + ") VALUES (" + marks + ")";
        while (st.step()) {
            std::vector<sqlite3_value*> row;
            for (int i = 0; i < n; ++i) row.push_back(sqlite3_value_dup(sqlite3_column_value(h, i)));
            rows_.push_back(std::move(row));
        }
    }

    // Inserts every row with one prepared statement.
    void insert_all(sqlite3* db) const {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, insert_sql_.c_str(), -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
        for (const auto& row : rows_) {
            for (std::size_t i = 0; i < row.size(); ++i)
                sqlite3_bind_value(st, static_cast<int>(i + 1), row[i]);
            if (sqlite3_step(st) != SQLITE_DONE) {
                sqlite3_finalize(st);
                throw std::runtime_error(sqlite3_errmsg(db));
            }
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
    }

    std::size_t size() const { return rows_.size(); }

  private:
    std::string insert_sql_;
    std::vector<std::vector<sqlite3_value*>> rows_;
};

// The group enrolments of the year.
const std::vector<models::InscriptionGroupe>& enrolments() {
    static const auto rows =
        read([](db::Session& s) { return db::select<models::InscriptionGroupe>(s, "ORDER BY id"); });
    return rows;
}

// The monthly dues of the group enrolments and their invoices, as stored.
struct StoredBilling {
    StoredRows invoices;
    StoredRows dues;
};

const StoredBilling& stored_billing() {
    static const std::unique_ptr<StoredBilling> data = [] {
        auto d = std::make_unique<StoredBilling>();
        read([&](db::Session& s) {
            d->invoices.load(s, "FACTURES",
                             "WHERE id IN (SELECT facture_id FROM \"ECHEANCES\" WHERE inscription_groupe_id "
                             "IS NOT NULL) ORDER BY id");
            d->dues.load(s, "ECHEANCES", "WHERE inscription_groupe_id IS NOT NULL ORDER BY id");
        });
        return d;
    }();
    return *data;
}

// Empties the billing tables inside the session's transaction (rolled back afterwards), so that
// the year can be billed again from nothing.
void clear_billing(db::Session& s) {
    // Teacher pay by percentage keeps the dues it was computed on.
    s.exec("DELETE FROM \"DETAILS_POURCENTAGE_ENSEIGNANTS\"");
    s.exec("DELETE FROM \"AFFECTATIONS_PAIEMENTS\"");
    s.exec("DELETE FROM \"PAIEMENTS\"");
    s.exec("DELETE FROM \"ECHEANCES\"");
    s.exec("DELETE FROM \"FACTURES\"");
}

// Empties the billing tables and commits, untimed, so that the next run bills the year again from
// nothing on the process's copy.
void cleared_billing() {
    write([](db::Session& s) { clear_billing(s); });
}

double seconds_since(std::chrono::steady_clock::time_point started) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

// The monthly dues of every group enrolment of the year, billed by the billing service in one
// write transaction, committed.
void BM_BillYear(benchmark::State& state) {
    const auto& all = enrolments();
    stored_billing();  // the floor's copy of the rows as generated, before this run rebills them
    long long dues = 0;
    for (auto _ : state) {
        cleared_billing();
        const auto started = std::chrono::steady_clock::now();
        write([&](db::Session& s) {
            for (const auto& ig : all) services::finance::generate_group_dues(s, ig);
        });
        state.SetIterationTime(seconds_since(started));
        dues = read([](db::Session& s) {
            return s.scalar<long long>("SELECT COUNT(*) FROM \"ECHEANCES\"").value_or(0);
        });
    }
    state.SetLabel("billing a whole year, every enrolment, committed");
    state.counters["floor_limit"] = 3;
    state.counters["floor_x5"] = 1;
    state.counters["dues"] = static_cast<double>(dues);
    state.counters["enrolments"] = static_cast<double>(all.size());
}

// The same dues and invoices inserted with plain prepared statements in one write transaction,
// committed: the floor that billing is compared with.
void BM_BillYearFloor(benchmark::State& state) {
    const auto& data = stored_billing();
    for (auto _ : state) {
        cleared_billing();
        const auto started = std::chrono::steady_clock::now();
        write([&](db::Session& s) {
            data.invoices.insert_all(raw_handle(s));
            data.dues.insert_all(raw_handle(s));
        });
        state.SetIterationTime(seconds_since(started));
    }
    state.counters["dues"] = static_cast<double>(data.dues.size());
    state.counters["invoices"] = static_cast<double>(data.invoices.size());
}

// ---- Cash desk ----------------------------------------------------------------------------------

// A family at the desk: its financial guardian's children, then their open dues.
void BM_FamilyOpenDues(benchmark::State& state) {
    const auto& c = centre();
    std::size_t i = 0, rows = 0;
    for (auto _ : state) {
        const Id parent = c.families[i++ % c.families.size()];
        rows += read(
            [&](db::Session& s) { return fin::open_dues(s, fin::parent_children_ids(s, parent)).size(); });
    }
    state.counters["dues_per_family"] = static_cast<double>(rows) / static_cast<double>(state.iterations());
    declare_row(state, "open dues of a family", 0.1);
}

// A student's balance on the observation day.
void BM_StudentBalance(benchmark::State& state) {
    const auto& c = centre();
    std::size_t i = 0;
    fin::BalanceFilter filter;
    filter.today = observation_day();
    for (auto _ : state) {
        const Id student = c.student_ids[(i++ * 7) % c.student_ids.size()];
        benchmark::DoNotOptimize(read([&](db::Session& s) { return fin::balance(s, {student}, filter); }));
    }
    declare_row(state, "a student's balance", 2);
}

// ---- Reports ------------------------------------------------------------------------------------

void BM_UnpaidList(benchmark::State& state) {
    fin::UnpaidFilter filter;
    filter.today = observation_day();
    std::size_t rows = 0;
    for (auto _ : state) rows = read([&](db::Session& s) { return fin::unpaid_list(s, filter).size(); });
    state.counters["rows"] = static_cast<double>(rows);
    declare_row(state, "unpaid list of the whole centre", 150);
}

void BM_ReceiptsStatement(benchmark::State& state) {
    long long count = 0;
    for (auto _ : state)
        count = read([](db::Session& s) { return fin::receipts_report(s, year_start(), year_end()).count; });
    state.counters["payments"] = static_cast<double>(count);
    declare_row(state, "receipts statement of the whole year", 150);
}

// ---- Students page ------------------------------------------------------------------------------

// The students page's refresh: the search (active students, the service's default limit), the
// reference parents' CIN of the listed students in one query, and the districts.
void students_page(benchmark::State& state, const QString& text) {
    std::size_t rows = 0;
    for (auto _ : state) {
        rows = read([&](db::Session& s) {
            stu::StudentSearch search;
            search.text = text;
            const auto students = stu::search_students(s, search);
            std::vector<Id> ids;
            ids.reserve(students.size());
            for (const auto& e : students) ids.push_back(e.id);
            benchmark::DoNotOptimize(stu::main_parent_cins(s, ids));
            benchmark::DoNotOptimize(db::select<models::Quartier>(s, "ORDER BY id"));
            return students.size();
        });
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["students"] = static_cast<double>(centre().students);
}

void BM_StudentsPage(benchmark::State& state) {
    students_page(state, QString());
    declare_row(state, "students page, no search text (the first 2,000 by name)", 20, 60);
}

void BM_StudentsPageSearch(benchmark::State& state) {
    students_page(state, QStringLiteral("ben"));
    declare_row(state, "students page, search text \"ben\" (contains, whole list)", 20, 60);
}

void register_all() {
    using benchmark::kMillisecond;
    // Read-only benchmarks first, then those that write (on the copy).
    benchmark::RegisterBenchmark("startup", BM_Startup)->Unit(kMillisecond)->UseRealTime()->Repetitions(5);
    benchmark::RegisterBenchmark("family_open_dues", BM_FamilyOpenDues)
        ->Unit(kMillisecond)
        ->UseRealTime()
        ->Repetitions(5);
    benchmark::RegisterBenchmark("student_balance", BM_StudentBalance)
        ->Unit(kMillisecond)
        ->UseRealTime()
        ->Repetitions(5);
    // Its growth from x5 to x10 is a row: four reads a repetition on every centre, as the pages'
    // growth rows take. Left to the least time of a repetition, one read of the ten-times centre
    // outlasts it: each of its repetitions was a single read, against two on the five-times
    // centre, and the growth compared one read's noise with an average.
    benchmark::RegisterBenchmark("unpaid_list", BM_UnpaidList)
        ->Unit(kMillisecond)
        ->UseRealTime()
        ->Repetitions(5)
        ->Iterations(4);
    benchmark::RegisterBenchmark("receipts_statement", BM_ReceiptsStatement)
        ->Unit(kMillisecond)
        ->UseRealTime()
        ->Repetitions(5);
    benchmark::RegisterBenchmark("students_page", BM_StudentsPage)
        ->Unit(kMillisecond)
        ->UseRealTime()
        ->Repetitions(5);
    benchmark::RegisterBenchmark("students_page_search", BM_StudentsPageSearch)
        ->Unit(kMillisecond)
        ->UseRealTime()
        ->Repetitions(5);
    register_import_read_benchmarks();
    // First calls on a cold database, beside the warm medians above.
    {
        fin::BalanceFilter filter;
        filter.today = observation_day();
        fin::UnpaidFilter unpaid;
        unpaid.today = observation_day();
        const Id family = centre().families.front();
        const Id student = centre().student_ids.front();
        register_cold("family_open_dues", [family] {
            read([&](db::Session& s) {
                return fin::open_dues(s, fin::parent_children_ids(s, family)).size();
            });
        });
        register_cold("student_balance", [student, filter] {
            read([&](db::Session& s) { return fin::balance(s, {student}, filter); });
        });
        register_cold("unpaid_list",
                      [unpaid] { read([&](db::Session& s) { return fin::unpaid_list(s, unpaid).size(); }); });
        register_cold("receipts_statement", [] {
            read([](db::Session& s) { return fin::receipts_report(s, year_start(), year_end()).count; });
        });
        register_cold("students_page", [] {
            read([](db::Session& s) { return stu::search_students(s, stu::StudentSearch{}).size(); });
        });
    }
    // Those that write, each committing on the copy, last; the billing rows empty the billing
    // tables and leave the copy without payments.
    register_payment_benchmarks();
    register_import_commit_benchmarks();
    using Body = void (*)(benchmark::State&);
    for (const auto& [name, body] :
         {std::pair<const char*, Body>{"bill_year", BM_BillYear}, {"bill_year_floor", BM_BillYearFloor}})
        benchmark::RegisterBenchmark(name, body)
            ->Unit(kMillisecond)
            ->UseManualTime()
            ->Iterations(1)
            ->Repetitions(5);
}

}  // namespace

}  // namespace darsova::bench

int main(int argc, char** argv) {
    return darsova::bench::run_on_centre(argc, argv, "darsova_bench", darsova::bench::register_all);
}
