// The first screen of the day, rows of darsova_bench_pages: from the sign-in (the login dialog's
// button clicked with the centre's administrator and password typed, as the session loop shows the
// dialog) until the main window is shown with its dashboard painted. What runs in between is what
// the program runs: the password checked at its stored iteration count (meanwhile the dashboard's
// pages are read into the cache on threads of their own, first_screen_warmup.h, and the dialog
// stays until the window is shown, as the session loop keeps it), the sign-in recorded in
// its write (counter, last login, journal), the dialog closed, the main window built for the
// signed-in user and shown, its dashboard read and painted.
//   "first_screen"      repeated in one process (the warm figure);
//   "first_screen_cold" one sign-in, the process's first main window, after the database file was
//                       dropped from the page cache and the engine's connections opened anew.
#include <benchmark/benchmark.h>

#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <chrono>
#include <exception>
#include <memory>
#include <stdexcept>

#include "darsova/database/engine.h"
#include "darsova/services/backup/backups.h"
#include "darsova/services/settings/settings.h"
#include "darsova/ui/app.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/login_dialog.h"
#include "darsova/ui/main_window.h"
#include "declared_row.h"
#include "drop_cache.h"
#include "large_centre.h"
#include "named_widget.h"
#include "window_fixture.h"

namespace darsova::bench {
namespace {

constexpr double kTargetMs = 500;
// The same on the five-times centre: the first screen of the day does not wait longer for a larger
// centre (its growth line besides).
constexpr double kTargetX5Ms = kTargetMs;

// The automatic backup is measured on its own: the window built here must not start one.
void no_auto_backup() {
    db::session_scope(db::Write, [](db::Session& s) {
        services::settings::store_setting(s, QString::fromLatin1(services::settings::BACKUP_HOURS_KEY),
                                          QStringLiteral("0"));
    });
}

// The login dialog as the session loop shows it, painted, its two fields typed in.
std::unique_ptr<ui::LoginDialog> typed_login() {
    auto login = std::make_unique<ui::LoginDialog>(ui::app::centre_name());
    act_until_painted([&] { login->show(); }, [&]() -> QWidget* { return login.get(); });
    named_widget<QLineEdit>(*login, "login_username")->setText(QString::fromUtf8(ADMIN_USERNAME));
    named_widget<QLineEdit>(*login, "login_password")->setText(QString::fromUtf8(ADMIN_PASSWORD));
    return login;
}

// Milliseconds from the click on the dialog's button to the dashboard's paint in the new window.
double sign_in_ms(std::unique_ptr<ui::LoginDialog> login, std::unique_ptr<ui::MainWindow>& window) {
    const auto started = std::chrono::steady_clock::now();
    act_until_painted(
        [&] {
            named_widget<QPushButton>(*login, "login_submit")->click();
            login->wait_for_check();  // as the session loop's exec waits for the dialog's answer
            if (login->result() != QDialog::Accepted || !login->actor)
                throw std::runtime_error("the sign-in was refused");
            const services::Actor actor = *login->actor;
            window = std::make_unique<ui::MainWindow>(ui::components::AppContext{actor, std::nullopt});
            if (window->small_screen)
                window->showMaximized();
            else
                window->show();
            login.reset();  // as the session loop's dialog, once the window is shown
        },
        [&]() -> QWidget* { return window ? window->shown_area() : nullptr; });
    const auto ended = std::chrono::steady_clock::now();
    if (window->current_key() != QStringLiteral("dashboard"))
        throw std::runtime_error("the window did not open on the dashboard");
    return std::chrono::duration<double, std::milli>(ended - started).count();
}

// One row: sign-ins timed one after another; `cold`: before each, the database's connections
// opened anew and its file dropped from the page cache.
void first_screen(benchmark::State& state, bool cold, const char* label) {
    ui::components::ScriptedPrompts prompts;
    try {
        no_auto_backup();
        for (auto _ : state) {
            state.PauseTiming();
            auto login = typed_login();
            std::unique_ptr<ui::MainWindow> window;
            if (cold) {
                const QByteArray file = services::backup::database_file().toLocal8Bit();
                db::init_engine(db::get_engine().url());
                drop_from_page_cache(file.constData());
                drop_from_page_cache((file + "-wal").constData());
            }
            state.ResumeTiming();
            state.SetIterationTime(sign_in_ms(std::move(login), window) / 1000.0);
            state.PauseTiming();
            window.reset();
            state.ResumeTiming();
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    declare_row(state, label, kTargetMs, kTargetX5Ms);
    if (prompts.calls().size()) state.SkipWithError("the sign-in or the dashboard reported a failure");
}

void BM_FirstScreen(benchmark::State& state) {
    first_screen(state, false, "first screen of the day: sign-in to the dashboard shown");
}

void BM_FirstScreenCold(benchmark::State& state) {
    first_screen(state, true,
                 "first screen of the day, cold: sign-in to the dashboard shown, the database out of the "
                 "page cache");
}

}  // namespace

BENCHMARK(BM_FirstScreen)
    ->Name("first_screen")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->Iterations(2);
// One sign-in per process: run on its own (as run.sh runs every benchmark), it is the process's
// first main window.
BENCHMARK(BM_FirstScreenCold)
    ->Name("first_screen_cold")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(1)
    ->Iterations(1);

}  // namespace darsova::bench
