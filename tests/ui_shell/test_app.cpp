/*
 * Runs the program's whole start in the test process, each time on a temporary data folder, and
 * checks which windows appear and what code comes back. A test passes a list of steps to start();
 * a WindowDriver hands each wizard, login dialog or main window to the next step as it opens and
 * notes its kind in seen. The sequence in seen is the main evidence: two windows in a row mean
 * that the user was kept, a login between them means that the user had to sign in again. Language,
 * currency, database engine and failure box are shared by the process, so TearDown puts them back.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <functional>
#include <vector>

#include "darsova/config.h"
#include "darsova/database/base.h"
#include "darsova/database/bootstrap.h"
#include "darsova/database/engine.h"
#include "darsova/database/models/admin.h"
#include "darsova/i18n/currency.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/backup/backups.h"
#include "darsova/services/security/access_control.h"
#include "darsova/services/settings/settings.h"
#include "darsova/ui/app.h"
#include "darsova/ui/components/background_task.h"
#include "darsova/ui/components/lazy_tab.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/first_run_dialog.h"
#include "darsova/ui/language.h"
#include "darsova/ui/log_file.h"
#include "darsova/ui/login_dialog.h"
#include "darsova/ui/main_window.h"
#include "darsova/ui/modules/settings/backup_tab.h"
#include "darsova/ui/modules/settings/settings_page.h"
#include "first_run_view.h"
#include "shell_support.h"
#include "support/screens/window_view.h"
#include "ui_settings/settings_view.h"

namespace darsova::testing {
namespace {

using Step = std::function<void(QWidget*)>;

// The whole start, run in this process on a data folder of its own.
class AppRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        data_ = std::make_unique<TempDataDir>();
        // Start-up failures are collected as "title|text" instead of opening a box that nobody
        // would close.
        ui::app::set_startup_failure_box(
            [this](const QString& title, const QString& text) { boxes << title + u'|' + text; });
    }
    void TearDown() override {
        // The installed function captures this fixture, so it must be gone before the fixture is.
        ui::app::set_startup_failure_box({});
        // A start can change the language and the currency of the whole process; later tests
        // expect French and the default currency.
        ui::apply_language(*qApp, QStringLiteral("fr"));
        i18n::currency::set_active_code(QString::fromLatin1(i18n::currency::DEFAULT));
        try {
            // The engine is disposed of before its folder is deleted. A failure here is swallowed
            // so that the folder is still removed.
            db::get_engine().dispose();
        } catch (...) {
        }
        data_.reset();
    }

    // Runs the start; each window that opens (wizard, login dialog, main window) is recorded and
    // handed to the next step.
    int start(std::vector<Step> steps) {
        // The driver's callbacks use next and steps by reference. Both outlive the driver, which
        // is destroyed when this function returns.
        std::size_t next = 0;
        WindowDriver driver([](QWidget* w) { return kind(w) != QStringLiteral("other"); },
                            [&](QWidget* w) {
                                // Noted before the step runs, so seen keeps the order of opening
                                // even if the step closes the window.
                                seen << kind(w);
                                // Once the steps are used up, any further window is simply closed.
                                // The start can then end, and the unexpected window shows up in
                                // seen instead of blocking the test.
                                if (next < steps.size())
                                    steps[next++](w);
                                else
                                    w->close();
                            });
        return ui::app::start(*qApp);
    }

    // Anything else, such as a progress dialog, is "other" and is left alone: it uses up no step.
    static QString kind(QWidget* w) {
        if (qobject_cast<ui::FirstRunDialog*>(w)) return QStringLiteral("wizard");
        if (qobject_cast<ui::LoginDialog*>(w)) return QStringLiteral("login");
        if (qobject_cast<ui::MainWindow*>(w)) return QStringLiteral("window");
        return QStringLiteral("other");
    }
    static ui::MainWindow* main_window(QWidget* w) { return qobject_cast<ui::MainWindow*>(w); }
    static void reject(QWidget* w) { qobject_cast<QDialog*>(w)->reject(); }
    static void sign_in(QWidget* w) {
        // The qualifier is needed, because inside this class the plain name finds the member with
        // one parameter.
        testing::sign_in(*qobject_cast<ui::LoginDialog*>(w), QStringLiteral("amina"),
                         QStringLiteral("bonjour-123"));
    }
    // The user name is not touched, so the wizard's own proposal is used.
    static void create_admin(QWidget* w) {
        const auto wizard = first_run_view(*qobject_cast<ui::FirstRunDialog*>(w));
        wizard.centre->setText(QStringLiteral("Centre Nour"));
        wizard.full_name->setText(QStringLiteral("Amina Berrada"));
        wizard.pw1->setText(QStringLiteral("motdepasse"));
        wizard.pw2->setText(QStringLiteral("motdepasse"));
        wizard.create_button->click();
    }

    // The database as a previous start leaves it, with one administrator.
    void prepare_user() {
        // Creates the tables and the roles first: the user's role_id is looked up by the code
        // ADMIN.
        db::bootstrap();
        db::session_scope(db::Write, [](db::Session& s) {
            models::Utilisateur u;
            u.nom_complet = QStringLiteral("Amina Berrada");
            u.nom_utilisateur = QStringLiteral("amina");
            u.mot_de_passe_hash = services::security::hash_password(QStringLiteral("bonjour-123"));
            u.role_id = s.scalar<long long>("SELECT id FROM ROLES WHERE code = 'ADMIN'").value_or(0);
            db::insert(s, u);
        });
    }
    long long users() {
        return db::session_scope(db::Read, [](db::Session& s) {
            return s.scalar<long long>("SELECT COUNT(*) FROM UTILISATEURS").value_or(0);
        });
    }

    std::unique_ptr<TempDataDir> data_;
    QStringList boxes;
    QStringList seen;
};

TEST_F(AppRunTest, CorruptDatabaseEndsWithOneAfterTheBoxAndACriticalLine) {
    {
        // The inner block closes the file, and so writes it out, before the start tries to open
        // it. 4096 times the letter x is no database.
        QFile db(data_->db_path());
        ASSERT_TRUE(db.open(QIODevice::WriteOnly));
        db.write(QByteArray(4096, 'x'));
    }
    // Called after SetUp, so the log file lands in this test's data folder. It is uninstalled
    // again before the file is read.
    ui::log_file::setup_logging();
    const int code = start({});
    ui::log_file::uninstall();

    EXPECT_EQ(code, 1);
    EXPECT_TRUE(seen.isEmpty());
    ASSERT_EQ(boxes.size(), 1);
    // Only the title, the fixed text and the blank line after it are compared; the detail that
    // follows depends on the failure.
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Darsova|") +
                                    QString::fromUtf8(ui::app::STARTUP_FAILURE_TEXT) +
                                    QStringLiteral("\n\n")))
        << boxes[0].toStdString();
    QFile log(QDir(config::data_dir()).filePath(QStringLiteral("logs/darsova.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral(" CRITICAL darsova: Échec d'initialisation : ")))
        << text.toStdString();
}

TEST_F(AppRunTest, EmptyDatabaseShowsTheWizardAndSignsTheAdministratorInDirectly) {
    int entries = 0;
    const int code = start({create_admin, [&](QWidget* w) {
                                // Counted inside the step, while the window still exists.
                                entries = static_cast<int>(nav_keys(*main_window(w), false).size());
                                w->close();
                            }});
    EXPECT_EQ(code, 0);
    // No login dialog in between: the administrator just created is already signed in.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("wizard"), QStringLiteral("window")}));
    EXPECT_GT(entries, 0);
    EXPECT_EQ(users(), 1);
}

TEST_F(AppRunTest, ClosingTheWizardEndsWithZeroAndOpensItAgainNextTime) {
    EXPECT_EQ(start({reject}), 0);
    EXPECT_EQ(users(), 0);
    EXPECT_EQ(start({reject}), 0);
    // seen is not cleared between the two starts, so it holds one wizard from each. The second
    // appears because the first left no user behind.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("wizard"), QStringLiteral("wizard")}));
}

TEST_F(AppRunTest, LogoutGoesBackToTheLoginDialog) {
    prepare_user();
    // The last step rejects the second login dialog; that ends the program normally, with code 0.
    const int code =
        start({sign_in, [](QWidget* w) { main_window_view(*main_window(w)).logout->click(); }, reject});
    EXPECT_EQ(code, 0);
    EXPECT_EQ(seen,
              (QStringList{QStringLiteral("login"), QStringLiteral("window"), QStringLiteral("login")}));
}

TEST_F(AppRunTest, LanguageRestartKeepsTheUserAndReopensThePage) {
    prepare_user();
    QString language, page;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    const int code = start(
        {sign_in,
         [](QWidget* w) {
             // The language is stored before the restart is asked for: request_restart passes only
             // a reason and the page to reopen.
             db::session_scope(db::Write, [](db::Session& s) {
                 services::settings::store_setting(s, QStringLiteral("app.langue"), QStringLiteral("ar"));
             });
             main_window(w)->request_restart(ui::RestartReason::LanguageChanged, QStringLiteral("settings"));
         },
         [&](QWidget* w) {
             // All three are read while the second window is open, since TearDown and closing
             // would change or remove them.
             language = i18n::language();
             direction = QApplication::layoutDirection();
             page = main_window(w)->current_key().value_or(QString());
             w->close();
         }});
    EXPECT_EQ(code, 0);
    EXPECT_EQ(seen,
              (QStringList{QStringLiteral("login"), QStringLiteral("window"), QStringLiteral("window")}));
    EXPECT_EQ(language, QStringLiteral("ar"));
    EXPECT_EQ(direction, Qt::RightToLeft);
    EXPECT_EQ(page, QStringLiteral("settings"));
}

// After a restore the signed-in user may not exist any more in the restored data, or its
// identifier may belong to someone else: the user signs in again.
TEST_F(AppRunTest, RestartAfterARestoreSignsInAgain) {
    prepare_user();
    // Two ways to ask for the restart: with the reason DataRestored, and through the bare signal,
    // which gives no reason. Both must lead back to the login dialog.
    const std::vector<Step> restarts = {
        [](QWidget* w) { main_window(w)->request_restart(ui::RestartReason::DataRestored); },
        [](QWidget* w) { emit main_window(w)->restart_requested(); },
    };
    for (const Step& restart : restarts) {
        // Both passes use the same fixture, so the windows of the first must not count in the
        // second.
        seen.clear();
        EXPECT_EQ(start({sign_in, restart, reject}), 0);
        EXPECT_EQ(seen,
                  (QStringList{QStringLiteral("login"), QStringLiteral("window"), QStringLiteral("login")}));
    }
}

// The restore is asked for from the backup tab, inside its button's slot, with a few pages open as
// a user leaves them: the window that holds the tab is closed and replaced only once that slot
// has returned, and deleted once nothing of it runs any more.
TEST_F(AppRunTest, RestoreFromTheBackupTabReplacesTheWindowOnlyAfterItsSlotReturned) {
    prepare_user();
    ui::components::ScriptedPrompts prompts;
    // Becomes null by itself when the window is deleted, which the last check relies on.
    QPointer<ui::MainWindow> first;
    bool still_shown = false;
    const int code =
        start({sign_in,
               [&](QWidget* w) {
                   auto* window = main_window(w);
                   first = window;
                   for (const char* key : {"students", "groups", "finance", "statistics", "settings"})
                       window->go_to(QString::fromLatin1(key));
                   // A page left while it still reads holds the one background task, and the restore
                   // would be refused: a user's click waits behind its progress dialog.
                   ui::components::wait_for_background();
                   auto* page = qobject_cast<ui::settings::SettingsPage*>(window->built_page("settings"));
                   if (!page) throw std::runtime_error("the settings page was not built");
                   const auto settings = settings_view(*page);
                   // The tab is made current before its content is asked for, as when a user opens
                   // it.
                   settings.tabs->setCurrentWidget(settings.backup);
                   auto* tab = settings.backup->content_as<ui::settings::BackupTab>();
                   // A real archive of the current data, made in the name of the signed-in user,
                   // so the restore has a valid file to read.
                   const QString archive = db::session_scope(db::Write, [&](db::Session& s) {
                       return services::backup::create_backup(s, window->ctx.actor).chemin;
                   });
                   // Both answers are prepared before the click, because the button's slot asks
                   // for the file and then for the confirmation.
                   prompts.answer_file(archive).answer_confirm(true);
                   backup_view(*tab).btn_restore->click();
                   ui::components::wait_for_background();  // checked, confirmed, restored
                   // Taken when the restore is through but before this step returns: the window
                   // must still be visible here.
                   still_shown = window->isVisible();
               },
               reject});
    EXPECT_EQ(code, 0);
    EXPECT_EQ(seen,
              (QStringList{QStringLiteral("login"), QStringLiteral("window"), QStringLiteral("login")}));
    EXPECT_EQ(prompts.count(ui::components::PromptKind::Info), 1);  // "settings.restore_done"
    EXPECT_TRUE(still_shown) << "closed from inside the tab's slot";
    EXPECT_TRUE(first.isNull()) << "the replaced window is deleted";
}

}  // namespace
}  // namespace darsova::testing
