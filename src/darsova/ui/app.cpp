#include "darsova/ui/app.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QMessageBox>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>

#ifdef Q_OS_WIN
#include <QLibrary>
#endif

#include "darsova/config.h"
#include "darsova/database/bootstrap.h"
#include "darsova/database/engine.h"
#include "darsova/database/scratch_folder.h"
#include "darsova/foundation/progress.h"
#include "darsova/reports/pdf_page.h"
#include "darsova/services/finance/ended_dues.h"
#include "darsova/services/finance/transport_rebilling.h"
#include "darsova/services/security/access_control.h"
#include "darsova/services/settings/currency_lock.h"
#include "darsova/services/settings/settings.h"
#include "darsova/services/transport/registrations.h"
#include "darsova/ui/components/screen_fit.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/display_guard.h"
#include "darsova/ui/exception_hook.h"
#include "darsova/ui/first_run_dialog.h"
#include "darsova/ui/language.h"
#include "darsova/ui/log_file.h"
#include "darsova/ui/login_dialog.h"
#include "darsova/ui/main_window.h"
#include "darsova/ui/screen_tour.h"
#include "darsova/ui/startup_window.h"
#include "darsova/ui/theme.h"

namespace darsova::ui::app {

namespace {

FailureBox& failure_box() {
    static FailureBox box;
    return box;
}

// Gives the process the taskbar identity "Darsova.App" on Windows; any failure is ignored.
void set_app_user_model_id() {
#ifdef Q_OS_WIN
    using SetId = long(__stdcall*)(const wchar_t*);
    if (auto fn = reinterpret_cast<SetId>(
            QLibrary::resolve(QStringLiteral("shell32"), "SetCurrentProcessExplicitAppUserModelID")))
        fn(L"Darsova.App");
#endif
}

// The second start-up transaction, run again after a restore: display currency, support
// telephone, paper format, the transport registrations whose year ended since (the trip lists are
// read as stored), and the months after a student's end that an earlier version left owed once
// their payment was cancelled, and the transport months an earlier version moved to a new
// registration at the old one's fee or billed twice.
void load_process_settings() {
    db::session_scope(db::Write, [](db::Session& s) {
        services::settings::load_currency(s);
        services::settings::migrate_support_phone(s);
        reports::pdf_base::follow_paper_setting(s);
        services::transport::end_past_registrations(s, nullptr);
        services::finance::repair_unpaid_after_end(s);
        services::finance::repair_transport_rebilling(s);
    });
}

// Off the window's thread, under the start's window when it takes more than a moment.
void start_database() {
    startup_window::run([] {
        db::bootstrap();
        // The repairs report no steps of their own: the bar moves to and fro again.
        if (auto* p = progress::current()) p->set(0, 0);
        load_process_settings();
        // The scratch folders of the program's processes that were killed: half-written documents
        // naming pupils and parents, left in the system's temporary folder.
        db::sweep_scratch_folders();
    });
}

void report_startup_failure(const std::exception_ptr& failure) {
    QString message;
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
    }
    log_file::log(log_file::Level::Critical, QStringLiteral("darsova"),
                  QStringLiteral("Échec d'initialisation : %1\n%2").arg(message, failure_trace(failure)));
    const QString title = QString::fromUtf8(config::APP_NAME);
    const QString text = QString::fromUtf8(STARTUP_FAILURE_TEXT) + QStringLiteral("\n\n") + message;
    if (failure_box())
        failure_box()(title, text);
    else
        QMessageBox::critical(nullptr, title, text);
}

bool has_any_user() {
    return db::session_scope(db::Read, [](db::Session& s) { return services::security::has_any_user(s); });
}

// The first-run decision: when no user exists, the wizard creates the administrator, who is
// signed in directly in the language chosen there. False when the wizard was closed.
bool first_run(QApplication& app, std::optional<services::Actor>& actor) {
    if (has_any_user()) return true;
    FirstRunDialog wizard;
    if (wizard.exec() != QDialog::Accepted || !wizard.actor) return false;
    actor = wizard.actor;
    apply_language(app, wizard.language);
    return true;
}

enum class Action { None, Logout, Restart };

int session_loop(QApplication& app) {
    apply_language(app, saved_language());
    std::optional<services::Actor> actor;
    if (!first_run(app, actor)) return 0;

    std::optional<QString> reopen;
    for (;;) {
        // Kept, hidden, until the window is shown: what it reads into the cache while it checks the
        // password goes on while the window reads its first page (first_screen_warmup.h).
        std::unique_ptr<LoginDialog> login;
        if (!actor) {
            login = std::make_unique<LoginDialog>(centre_name());
            if (login->exec() != QDialog::Accepted || !login->actor) return 0;
            actor = login->actor;
        }

        // Owned here, deleted below once its event loop has returned.
        auto* w = new MainWindow(components::AppContext{*actor, std::nullopt});
        Action action = Action::None;
        // Queued: the request comes from inside a slot of the window (a page's button, with its
        // message box just closed); the window closes once that slot has returned.
        QObject::connect(
            w, &MainWindow::logout_requested, w,
            [w, &action] {
                action = Action::Logout;
                w->close();
            },
            Qt::QueuedConnection);
        QObject::connect(
            w, &MainWindow::restart_requested, w,
            [w, &action] {
                action = Action::Restart;
                w->close();
            },
            Qt::QueuedConnection);
        if (w->small_screen)
            w->showMaximized();
        else
            w->show();
        login.reset();
        if (reopen) {
            w->go_to(*reopen);
            reopen.reset();
        }
        // The loop ends when the window, the last one, closes; its own result is not the exit code.
        QApplication::exec();
        const RestartReason reason = w->restart_reason;
        const std::optional<QString> reopen_page = w->reopen_page;
        // Gone before the next window, the language and the restored settings are taken up: the
        // loop has returned, so nothing of it runs any more; its destructor waits for an archive
        // or a document still being written.
        w->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        switch (action) {
            case Action::None:
                return 0;
            case Action::Logout:
                actor.reset();
                break;
            case Action::Restart:
                if (reason == RestartReason::LanguageChanged) {
                    // Same user; the new window is built in the language just saved.
                    reopen = reopen_page;
                    apply_language(app, saved_language());
                } else {
                    // A restored database may not hold the signed-in user any more, or may give
                    // its identifier to someone else: the session ends and the restored settings
                    // are taken up as at a start.
                    actor.reset();
                    startup_window::run(load_process_settings);
                    apply_language(app, saved_language());
                    if (!first_run(app, actor)) return 0;
                }
                break;
        }
    }
}

}  // namespace

QIcon app_icon() {
    const QDir icons(QDir(config::resource_dir()).filePath(QStringLiteral("resources/icons")));
    QIcon icon(icons.filePath(QStringLiteral("app.ico")));
    if (icon.isNull() || icon.availableSizes().isEmpty())
        icon = QIcon(icons.filePath(QStringLiteral("app.png")));
    return icon;
}

QString centre_name() {
    return db::session_scope(
        db::Read, [](db::Session& s) { return services::settings::get(s, QStringLiteral("centre.nom")); });
}

void set_startup_failure_box(FailureBox box) {
    failure_box() = std::move(box);
}

int start(QApplication& app) {
    components::watch_screens(&app);
    QApplication::setApplicationName(QString::fromUtf8(config::APP_NAME));
    QApplication::setWindowIcon(app_icon());
    theme::apply_theme(app);
    screen_tour::install_if_asked(app);

    try {
        start_database();
    } catch (...) {
        report_startup_failure(std::current_exception());
        return 1;
    }

    try {
        return session_loop(app);
    } catch (...) {
        excepthook(std::current_exception());
        return 1;
    }
}

int run(int& argc, char** argv) {
    try {
        log_file::setup_logging();
    } catch (const std::exception& e) {
        // Nothing else can report it yet: no log file and no application object.
        std::fprintf(stderr, "darsova: cannot open the log file: %s\n", e.what());
        return 1;
    }
    set_app_user_model_id();
    components::prepare_high_dpi();
    auto display = std::make_unique<DisplayGuard>();
    Application application(argc, argv);
    display.reset();
    const int code = start(application);
    log_file::uninstall();
    return code;
}

}  // namespace darsova::ui::app
