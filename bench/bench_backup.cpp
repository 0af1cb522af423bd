// The automatic backup as the window lives it, on a generated centre whose data folder is given a
// few hundred MB of attachments:
//   darsova_bench_backup --centre=FOLDER [Google Benchmark flags]
// "auto_backup_window_blocked" is the longest time the window's event loop went without turning
// while one automatic backup was decided, written and recorded (a 1 ms timer measures the gaps);
// "auto_backup_archive" is how long the whole backup took, which the window used to wait for.
// "manual_backup_window_blocked" is the same gap for the backup tab's "backup now", from the click
// until its archive is recorded and said. "verify_backup_window_blocked" is the same gap for the
// tab's "verify a backup" on an archive of the centre made beforehand, from the click until its
// answer is said.
// DARSOVA_BENCH_ATTACHMENTS_MB sets the attachments' size (default 300).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <functional>

#include "centre_fixture.h"
#include "darsova/config.h"
#include "darsova/database/engine.h"
#include "darsova/ui/auto_backup.h"
#include "darsova/ui/components/background_task.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/modules/settings/backup_tab.h"
#include "loop_gaps.h"
#include "named_widget.h"
#include "screens_main.h"

namespace darsova::bench {
namespace {

constexpr qint64 kFileBytes = 4 << 20;

// Incompressible files (as scans and photographs are), written once per process.
void fill_attachments() {
    static bool done = false;
    if (done) return;
    done = true;
    const qint64 mb = qEnvironmentVariableIntValue("DARSOVA_BENCH_ATTACHMENTS_MB")
                          ? qEnvironmentVariableIntValue("DARSOVA_BENCH_ATTACHMENTS_MB")
                          : 300;
    const QString folder = QDir(config::data_dir()).filePath(QStringLiteral("attachments/eleves"));
    QDir().mkpath(folder);
    std::uint64_t x = 0x9E3779B97F4A7C15ULL;
    QByteArray block(kFileBytes, Qt::Uninitialized);
    for (qint64 written = 0, n = 0; written < mb << 20; written += kFileBytes, ++n) {
        auto* words = reinterpret_cast<std::uint64_t*>(block.data());
        for (qint64 i = 0; i < kFileBytes / 8; ++i) {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            words[i] = x;
        }
        QFile f(QDir(folder).filePath(QStringLiteral("scan_%1.pdf").arg(n)));
        if (!f.open(QIODevice::WriteOnly) || f.write(block) != block.size())
            throw std::runtime_error("cannot write the attachments");
    }
}

// Makes the next automatic backup due and removes the archives of the previous ones.
void reset_backups() {
    db::session_scope(db::Write, [](db::Session& s) { s.exec("DELETE FROM \"SAUVEGARDES\""); });
    QDir folder(QDir(config::data_dir()).filePath(QStringLiteral("backups")));
    for (const QString& name : folder.entryList({QStringLiteral("*.zip")}, QDir::Files)) folder.remove(name);
}

LoopGaps one_backup() {
    reset_backups();
    ui::AutoBackup backup;
    bool finished = false;
    QObject::connect(&backup, &ui::AutoBackup::done, [&] { finished = true; });
    QObject::connect(&backup, &ui::AutoBackup::failed, [&] { finished = true; });
    // Started from the event loop, as the hourly timer does.
    return loop_gaps([&] { backup.start(); }, [&] { return finished; });
}

void BM_AutoBackupWindowBlocked(benchmark::State& state) {
    fill_attachments();
    double total = 0;
    for (auto _ : state) {
        const LoopGaps r = one_backup();
        state.SetIterationTime(r.longest_gap_ms / 1e3);
        total += r.total_ms;
    }
    state.counters["work_ms"] = total / static_cast<double>(state.iterations());
    state.counters["target_ms"] = 100;
    state.SetLabel("window blocked by the automatic backup");
}

void BM_AutoBackupArchive(benchmark::State& state) {
    fill_attachments();
    for (auto _ : state) state.SetIterationTime(one_backup().total_ms / 1e3);
    // Shown beside the row above: the window no longer waits for it.
    state.SetLabel("the whole automatic backup, written off the window's thread");
    state.counters["info_only"] = 1;
}

namespace uc = ui::components;

// Clicks `button` once per iteration (after `before`, untimed) and measures the window's longest gap
// until the task it started is over and its answer said; returns the whole action's mean, in ms.
double clicks_until_said(benchmark::State& state, uc::ScriptedPrompts& prompts, QPushButton* button,
                         const std::function<void()>& before) {
    double total = 0;
    for (auto _ : state) {
        before();
        const int said = prompts.count(uc::PromptKind::Info);
        const LoopGaps r = loop_gaps(
            [&] { button->click(); },
            [&] { return !uc::background_running() && prompts.count(uc::PromptKind::Info) > said; });
        state.SetIterationTime(r.longest_gap_ms / 1e3);
        total += r.total_ms;
    }
    return total / static_cast<double>(state.iterations());
}

bool reported_failure(uc::ScriptedPrompts& prompts) {
    return prompts.count(uc::PromptKind::Warn) + prompts.count(uc::PromptKind::Critical) > 0;
}

// The backup tab shown and read on the centre with its attachments, its answers scripted.
struct ShownTab {
    uc::ScriptedPrompts prompts;
    uc::AppContext ctx{centre().actor, centre().year_id};
    ui::settings::BackupTab tab{ctx};
    ShownTab() {
        fill_attachments();
        tab.show();
        tab.refresh();
    }
};

void BM_ManualBackupWindowBlocked(benchmark::State& state) {
    ShownTab shown;
    auto& [prompts, ctx, tab] = shown;
    state.counters["work_ms"] =
        clicks_until_said(state, prompts, named_widget<QPushButton>(tab, "backup_now"), reset_backups);
    if (reported_failure(prompts)) state.SkipWithError("the backup reported a failure");
    state.counters["target_ms"] = 100;
    state.SetLabel("window blocked by the backup asked for in the backup tab");
}

void BM_VerifyBackupWindowBlocked(benchmark::State& state) {
    ShownTab shown;
    auto& [prompts, ctx, tab] = shown;
    // One archive of the centre, made untimed through the same tab.
    reset_backups();
    named_widget<QPushButton>(tab, "backup_now")->click();
    uc::wait_for_background();
    QDir folder(QDir(config::data_dir()).filePath(QStringLiteral("backups")));
    const QStringList archives = folder.entryList({QStringLiteral("*.zip")}, QDir::Files);
    if (archives.isEmpty()) {
        state.SkipWithError("no archive was written");
        return;
    }
    const QString archive = folder.filePath(archives.front());
    state.counters["work_ms"] =
        clicks_until_said(state, prompts, named_widget<QPushButton>(tab, "backup_verify"),
                          [&] { prompts.answer_file(archive); });
    if (reported_failure(prompts)) state.SkipWithError("the verification reported a failure");
    state.counters["target_ms"] = 100;
    state.counters["target_x5_ms"] = 100;
    state.counters["no_growth"] = 1;  // the same bound on both centres
    state.SetLabel("window blocked by a backup verified in the backup tab");
}

void register_all() {
    benchmark::RegisterBenchmark("auto_backup_window_blocked", BM_AutoBackupWindowBlocked)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(3);
    benchmark::RegisterBenchmark("manual_backup_window_blocked", BM_ManualBackupWindowBlocked)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(3);
    benchmark::RegisterBenchmark("verify_backup_window_blocked", BM_VerifyBackupWindowBlocked)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(3);
    benchmark::RegisterBenchmark("auto_backup_archive", BM_AutoBackupArchive)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(1);
}

}  // namespace
}  // namespace darsova::bench

int main(int argc, char** argv) {
    return darsova::bench::run_screens_on_centre(argc, argv, "darsova_bench_backup",
                                                 darsova::bench::register_all);
}
