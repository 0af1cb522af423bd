// The window's thread while the long actions of the daily pages run, on a generated centre:
//   darsova_bench_window --centre=FOLDER [Google Benchmark flags]
// Each action is started from the event loop by a click, as a user starts it, and runs off the
// window's thread under its progress dialog (run_in_background); a 1 ms timer measures the gaps of
// the window's event loop from the click until the result was handed back and recorded. The row is
// the longest gap (what the window was blocked for, target < 100 ms); "work_ms" is the whole
// action, which the window used to wait for. Actions: the unpaid dues PDF and Excel export of the
// whole year, the payments journal Excel export of the whole year, the receipts statement PDF of
// the whole year, the absence search over the whole year (every mark), and the reading of a
// 1,500-line import file, its commit, and the sign-in's password check (the login dialog's button
// clicked with the centre's administrator and password, until the dialog accepted).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "centre_fixture.h"
#include "darsova/ui/components/background_task.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/login_dialog.h"
#include "darsova/ui/modules/attendance/search_tab.h"
#include "darsova/ui/modules/finance/payments_journal_tab.h"
#include "darsova/ui/modules/finance/receipts_statement_tab.h"
#include "darsova/ui/modules/finance/unpaid_tab.h"
#include "darsova/ui/modules/students/import_students_dialog.h"
#include "large_centre.h"
#include "loop_gaps.h"
#include "named_widget.h"
#include "screens_main.h"

namespace darsova::bench {

namespace {

namespace uc = ui::components;

// The school year of the generated centre, as the date fields take it.
const QDate kYearStart(2024, 9, 1);
const QDate kYearEnd(2025, 6, 30);

// Clicks `button` from the event loop and measures the loop's gaps until the task it started has
// been handed back.
LoopGaps blocked_by(QPushButton* button) {
    return loop_gaps([button] { button->click(); }, [] { return !uc::background_running(); });
}

// Runs one action per iteration: `prepare` (untimed) then the click on the button it returns. The
// file dialog it opens is answered with `chosen` when given (a file to read), else a new file to
// write.
void window_blocked(benchmark::State& state, const char* label, const std::function<QPushButton*()>& prepare,
                    const QString& chosen = {}) {
    uc::ScriptedPrompts prompts;
    QTemporaryDir out;
    double work = 0;
    int n = 0;
    for (auto _ : state) {
        prompts.answer_file(chosen.isEmpty() ? out.filePath(QStringLiteral("document-%1").arg(n++)) : chosen);
        QPushButton* button = prepare();
        const LoopGaps r = blocked_by(button);
        state.SetIterationTime(r.longest_gap_ms / 1e3);
        work += r.total_ms;
    }
    if (prompts.count(uc::PromptKind::Warn) + prompts.count(uc::PromptKind::Critical) > 0)
        state.SkipWithError("the action reported a failure");
    state.counters["work_ms"] = work / static_cast<double>(state.iterations());
    state.counters["target_ms"] = 100;
    state.counters["target_x5_ms"] = 100;
    state.counters["target_x10_ms"] = 100;  // where the row also runs on the ten-times centre
    state.counters["no_growth"] = 1;        // the same bound on both centres (an import file is the same too)
    state.SetLabel(label);
}

uc::AppContext& context() {
    static uc::AppContext ctx{centre().actor, centre().year_id};
    return ctx;
}

void BM_UnpaidPdf(benchmark::State& state) {
    ui::finance::UnpaidTab tab(context(), {});
    tab.show();
    tab.refresh();
    uc::wait_for_background();  // the tab reads its dues off the window's thread
    window_blocked(state, "window blocked by the unpaid dues PDF of the year",
                   [&] { return named_widget<QPushButton>(tab, "unpaid_pdf"); });
}

void BM_UnpaidExport(benchmark::State& state) {
    ui::finance::UnpaidTab tab(context(), {});
    tab.show();
    tab.refresh();
    uc::wait_for_background();  // the tab reads its dues off the window's thread
    window_blocked(state, "window blocked by the unpaid dues Excel export of the year",
                   [&] { return named_widget<QPushButton>(tab, "unpaid_export"); });
}

// A tab of dated rows set on the whole year, then its document or export; its widgets are found
// by their object names, "<prefix>_from", "<prefix>_to" and the button's.
template <class Tab>
void year_document(benchmark::State& state, const char* label, const std::string& prefix,
                   const char* button) {
    Tab tab(context());
    tab.show();
    named_widget<QDateEdit>(tab, (prefix + "_from").c_str())->setDate(kYearStart);
    named_widget<QDateEdit>(tab, (prefix + "_to").c_str())->setDate(kYearEnd);
    tab.refresh();
    window_blocked(state, label, [&] { return named_widget<QPushButton>(tab, button); });
}

void BM_PaymentsExport(benchmark::State& state) {
    year_document<ui::finance::PaymentsTab>(state,
                                            "window blocked by the payments journal Excel export of the year",
                                            "payments", "payments_export");
}

void BM_ReceiptsPdf(benchmark::State& state) {
    year_document<ui::finance::ReceiptsTab>(state, "window blocked by the receipts statement PDF of the year",
                                            "receipts", "receipts_print");
}

void BM_AbsenceSearch(benchmark::State& state) {
    ui::attendance::SearchTab tab(context());
    tab.show();
    tab.refresh();
    named_widget<QDateEdit>(tab, "search_from")->setDate(kYearStart);
    named_widget<QDateEdit>(tab, "search_to")->setDate(kYearEnd);
    auto* status = named_widget<QComboBox>(tab, "search_status");
    status->setCurrentIndex(status->findData(QStringLiteral("ALL")));
    uc::wait_for_background();  // a change of filter may search at once
    window_blocked(state, "window blocked by the absence search over the year",
                   [&] { return named_widget<QPushButton>(tab, "search_button"); });
}

void BM_ImportReading(benchmark::State& state) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("eleves.csv"));
    {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly)) {
            state.SkipWithError("cannot write the import file");
            return;
        }
        f.write("nom;prenom;sexe\n");
        for (int i = 0; i < 1500; ++i)
            f.write(QStringLiteral("Nouveau%1;Eleve;%2\n").arg(i).arg(i % 2 ? 'F' : 'M').toUtf8());
    }
    ui::students::ImportStudentsDialog dialog(context());
    dialog.show();
    auto* choose = named_widget<QPushButton>(dialog, "import_choose");
    window_blocked(
        state, "window blocked by reading a 1,500-line import file", [&] { return choose; }, file);
}

// A 1,500-line file read into a new dialog (untimed), then its commit clicked.
void BM_ImportCommit(benchmark::State& state) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("eleves.csv"));
    std::unique_ptr<ui::students::ImportStudentsDialog> dialog;
    int round = 0;
    const auto prepare = [&]() -> QPushButton* {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write the import file");
        f.write("nom;prenom;sexe\n");
        for (int i = 0; i < 1500; ++i)
            f.write(
                QStringLiteral("Import%1x%2;Eleve;%3\n").arg(round).arg(i).arg(i % 2 ? 'F' : 'M').toUtf8());
        f.close();
        ++round;
        dialog = std::make_unique<ui::students::ImportStudentsDialog>(context());
        dialog->show();
        named_widget<QPushButton>(*dialog, "import_choose")->click();
        uc::wait_for_background();
        return named_widget<QPushButton>(*dialog, "import_confirm");
    };
    try {
        window_blocked(state, "window blocked by committing a 1,500-line import file", prepare, file);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

// A login dialog shown with the administrator's name and password typed (untimed), then its button
// clicked: the password checked at its stored count, the sign-in recorded, the dialog accepted.
void BM_SignIn(benchmark::State& state) {
    uc::ScriptedPrompts prompts;
    double work = 0;
    for (auto _ : state) {
        ui::LoginDialog login;
        login.show();
        QCoreApplication::processEvents();
        named_widget<QLineEdit>(login, "login_username")->setText(QString::fromUtf8(ADMIN_USERNAME));
        named_widget<QLineEdit>(login, "login_password")->setText(QString::fromUtf8(ADMIN_PASSWORD));
        auto* submit = named_widget<QPushButton>(login, "login_submit");
        const LoopGaps r = loop_gaps([&] { submit->click(); }, [&] { return !login.checking(); });
        if (!login.actor) {
            state.SkipWithError("the sign-in was refused");
            return;
        }
        state.SetIterationTime(r.longest_gap_ms / 1e3);
        work += r.total_ms;
    }
    if (prompts.calls().size()) state.SkipWithError("the sign-in reported a failure");
    state.counters["work_ms"] = work / static_cast<double>(state.iterations());
    state.counters["target_ms"] = 100;
    state.counters["target_x5_ms"] = 100;
    state.counters["no_growth"] = 1;  // one account's password, whatever the centre
    state.SetLabel("window blocked by the sign-in, its password checked");
}

void register_all() {
    const std::pair<const char*, void (*)(benchmark::State&)> rows[] = {
        {"window_unpaid_pdf", BM_UnpaidPdf},           {"window_unpaid_export", BM_UnpaidExport},
        {"window_payments_export", BM_PaymentsExport}, {"window_receipts_pdf", BM_ReceiptsPdf},
        {"window_absence_search", BM_AbsenceSearch},   {"window_import_reading", BM_ImportReading},
        {"window_import_commit", BM_ImportCommit},     {"window_sign_in", BM_SignIn},
    };
    for (const auto& [name, fn] : rows)
        benchmark::RegisterBenchmark(name, fn)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1)
            ->Repetitions(3);
}

}  // namespace
}  // namespace darsova::bench

int main(int argc, char** argv) {
    return darsova::bench::run_screens_on_centre(argc, argv, "darsova_bench_window",
                                                 darsova::bench::register_all);
}
