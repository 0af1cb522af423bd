// Writers in separate processes on one database file, as two cash desks, a roll call and a pay
// computation write at the same time, each starting its next write transaction as soon as the last
// one is committed (the worst case of a busy day):
//   darsova_bench_writers [--seconds=60] [Google Benchmark flags]
// The row's figure is the longest any write waited for the write lock over the whole run; the run
// fails when a single write failed or a row is missing. Each transaction adds one row and holds the
// lock for as long as its kind of work does (a payment 1-4 ms, a roll call 5-15 ms, a pay
// computation 20-60 ms), on a database of its own in a temporary folder.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "darsova/database/engine.h"

namespace darsova::bench {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::microseconds;

int g_seconds = 60;
bool g_failed = false;  // the exit code says so: a skipped row alone would read as a pass

struct WriterKind {
    const char* name;
    int hold_min_us;
    int hold_max_us;
};
constexpr WriterKind KINDS[] = {
    {"cash desk 1", 1000, 4000},
    {"cash desk 2", 1000, 4000},
    {"roll call", 5000, 15000},
    {"pay computation", 20000, 60000},
};
constexpr long long STRIDE = 100000000;  // row values of writer w: w * STRIDE + its count

// One writer process: write transactions until the end of the run; its waits (microseconds, one a
// line) go to `waits_file`, the number of writes to the last line. Exits with its failures.
[[noreturn]] void run_writer(const QString& url, int writer, Clock::time_point end,
                             const std::string& waits_file) {
    int failed = 0;
    long long written = 0;
    std::vector<long long> waits;
    try {
        db::init_engine(url);
        const WriterKind& kind = KINDS[writer];
        std::minstd_rand random(static_cast<unsigned>(getpid()));
        std::uniform_int_distribution<int> hold(kind.hold_min_us, kind.hold_max_us);
        while (Clock::now() < end) {
            const auto asked = Clock::now();
            try {
                db::session_scope(db::Write, [&](db::Session& s) {
                    // The first statement takes the write lock ("BEGIN IMMEDIATE").
                    s.exec("INSERT INTO writes (v) VALUES (?)", (writer + 1) * STRIDE + written);
                    waits.push_back(std::chrono::duration_cast<microseconds>(Clock::now() - asked).count());
                    std::this_thread::sleep_for(microseconds(hold(random)));
                });
                ++written;
            } catch (const std::exception& e) {
                std::fprintf(stderr, "%s: %s\n", kind.name, e.what());
                ++failed;
            }
        }
        db::get_engine().dispose();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "writer %d: %s\n", writer, e.what());
        ++failed;
    }
    std::ofstream out(waits_file);
    for (const long long w : waits) out << w << '\n';
    out << "written " << written << '\n';
    out.close();
    std::_Exit(std::min(failed, 255));
}

void BM_FourWriters(benchmark::State& state) {
    for (auto _ : state) {
        QTemporaryDir dir;
        const QString url = "sqlite:///" + QDir(dir.path()).filePath("writers.db");
        db::init_engine(url);
        db::session_scope(db::Write, [](db::Session& s) {
            s.exec("CREATE TABLE writes (v INTEGER NOT NULL UNIQUE, at TEXT DEFAULT CURRENT_TIMESTAMP)");
        });
        db::get_engine().dispose();  // no open connection may cross fork()

        const auto end = Clock::now() + std::chrono::seconds(g_seconds);
        std::vector<pid_t> children;
        std::vector<std::string> files;
        for (int w = 0; w < static_cast<int>(std::size(KINDS)); ++w) {
            files.push_back(QDir(dir.path()).filePath(QString("waits-%1.txt").arg(w)).toStdString());
            const pid_t pid = fork();
            if (pid == 0) run_writer(url, w, end, files.back());
            children.push_back(pid);
        }
        int failures = 0;
        bool crashed = false;
        for (const pid_t pid : children) {
            int status = 0;
            if (pid <= 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
                crashed = true;
            else
                failures += WEXITSTATUS(status);
        }

        std::vector<long long> waits;
        long long written = 0;
        for (const auto& file : files) {
            std::ifstream in(file);
            for (std::string line; std::getline(in, line);) {
                if (line.rfind("written ", 0) == 0)
                    written += std::atoll(line.c_str() + 8);
                else if (!line.empty())
                    waits.push_back(std::atoll(line.c_str()));
            }
        }
        const long long stored = db::session_scope(db::Read, [](db::Session& s) {
            return s.scalar<long long>("SELECT COUNT(*) FROM writes").value_or(0);
        });
        db::get_engine().dispose();

        std::sort(waits.begin(), waits.end());
        const double longest_ms = waits.empty() ? 0 : waits.back() / 1000.0;
        const double p99_ms = waits.empty() ? 0 : waits[waits.size() * 99 / 100] / 1000.0;
        state.SetIterationTime(longest_ms / 1000.0);
        state.counters["writes"] = static_cast<double>(written);
        state.counters["failures"] = failures;
        state.counters["p99_ms"] = p99_ms;
        const char* error = crashed             ? "a writer process did not finish"
                            : failures          ? "writes failed (see the messages above)"
                            : stored != written ? "committed writes are missing from the table"
                                                : nullptr;
        if (error) {
            g_failed = true;
            state.SkipWithError(error);
        }
    }
    state.SetLabel("four writer processes for a minute: the longest wait for the write lock");
    state.counters["target_ms"] = 500;  // about 130 ms measured: the others' turns, one each
    state.counters["no_growth"] = 1;    // no centre: the same run on either
}

BENCHMARK(BM_FourWriters)
    ->Name("four_writers_longest_wait")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(1);

}  // namespace
}  // namespace darsova::bench

int main(int argc, char** argv) {
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--seconds=", 10) == 0)
            darsova::bench::g_seconds = std::max(1, std::atoi(argv[i] + 10));
        else
            args.push_back(argv[i]);
    }
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return darsova::bench::g_failed ? 1 : 0;
}
