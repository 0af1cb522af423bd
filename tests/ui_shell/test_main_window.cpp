#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <map>
#include <stdexcept>

#include "darsova/i18n/translation.h"
#include "darsova/ui/auto_backup.h"
#include "darsova/ui/components/app_events.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/main_window.h"
#include "darsova/ui/page.h"
#include "darsova/ui/page_registry.h"
#include "darsova/ui/pending_page.h"
#include "shell_support.h"
#include "support/screens/window_view.h"

namespace darsova::testing {
namespace {

using ui::components::PromptKind;
using ui::components::ScriptedPrompts;

// A page that counts its reloads; the workers page also counts the feature switches it follows.
class CountingPage : public QWidget, public ui::Page {
    Q_OBJECT
  public:
    CountingPage(bool auto_reload, std::map<QString, int>& log, QString key)
        : auto_(auto_reload), log_(log), key_(std::move(key)) {}
    void refresh() override { ++log_[key_]; }
    bool auto_refresh() const override { return auto_; }
    void apply_visibility() { ++log_[key_ + QStringLiteral(":visibility")]; }
    // Whether the page lets another take its place (one holding input it could not save).
    bool may_leave() override {
        ++asked_to_leave;
        return !stays;
    }
    bool stays = false;
    int asked_to_leave = 0;

  private:
    bool auto_;
    std::map<QString, int>& log_;
    QString key_;
};

class MainWindowTest : public ShellDatabaseTest {
  protected:
    // Factories of counting pages for every key; "attendance" opts out of automatic reloads.
    ui::PageFactories counting_factories() {
        ui::PageFactories f;
        for (const auto& entry : ui::NAV) {
            const QString key = QString::fromLatin1(entry.key);
            f[key] = [this, key](ui::components::AppContext& ctx) {
                ++built[key];
                auto* page = new CountingPage(key != QStringLiteral("attendance"), refreshed, key);
                if (key == QStringLiteral("workers"))
                    ui::components::follow_setting(page, ctx, ui::components::Setting::Features,
                                                   [page] { page->apply_visibility(); });
                return page;
            };
        }
        return f;
    }
    std::unique_ptr<ui::MainWindow> window(const std::set<QString>& permissions, ui::PageFactories f) {
        return std::make_unique<ui::MainWindow>(
            ui::components::AppContext{unstored_actor(permissions), std::nullopt}, std::move(f));
    }
    std::map<QString, int> built;
    std::map<QString, int> refreshed;
};

QStringList nav_keys_without(std::initializer_list<const char*> left_out) {
    QStringList keys;
    for (const auto& entry : ui::NAV) {
        const QString key = QString::fromLatin1(entry.key);
        bool skip = key == QStringLiteral("dashboard");
        for (const char* k : left_out) skip = skip || key == QString::fromLatin1(k);
        if (!skip) keys << key;
    }
    return keys;
}

TEST_F(MainWindowTest, NavigationFollowsThePermissionsAndTheTransportSwitch) {
    struct Case {
        const char* name;
        std::set<QString> permissions;
        const char* transport;  // the stored switch
        bool dashboard;
        QStringList shown;
        QString first_page;  // the page on show after construction
    };
    const Case cases[] = {
        {"everything_with_transport", every_permission(), "1", true, nav_keys_without({}),
         QStringLiteral("dashboard")},
        {"everything_without_answer", every_permission(), "", true, nav_keys_without({"transport"}),
         QStringLiteral("dashboard")},
        {"everything_answered_no", every_permission(), "0", true, nav_keys_without({"transport"}),
         QStringLiteral("dashboard")},
        {"two_screens",
         {QStringLiteral("finances.voir"), QStringLiteral("eleves.voir")},
         "1",
         false,
         {QStringLiteral("students"), QStringLiteral("finance")},
         QStringLiteral("students")},
        {"transport_only_switched_on",
         {QStringLiteral("transport.voir")},
         "1",
         false,
         {QStringLiteral("transport")},
         QStringLiteral("transport")},
        {"no_view_permission", {QStringLiteral("eleves.creer")}, "1", false, {}, QString()},
    };
    for (const auto& c : cases) {
        set_setting(QStringLiteral("centre.transport"), QString::fromLatin1(c.transport));
        built.clear();
        auto w = window(c.permissions, counting_factories());
        EXPECT_EQ(dashboard_button(*w) != nullptr, c.dashboard) << c.name;
        EXPECT_EQ(w->findChild<QFrame*>(QStringLiteral("NavSeparator")) != nullptr, c.dashboard) << c.name;
        EXPECT_EQ(nav_keys(*w, true), c.shown) << c.name;
        if (c.first_page.isEmpty()) {
            EXPECT_FALSE(w->current_key()) << c.name;
            EXPECT_TRUE(built.empty()) << c.name;
        } else {
            EXPECT_EQ(w->current_key().value_or(QString()), c.first_page) << c.name;
            // Only the first page is built with the window.
            EXPECT_EQ(built, (std::map<QString, int>{{c.first_page, 1}})) << c.name;
        }
    }
}

TEST_F(MainWindowTest, LabelsTitleAndBadge) {
    auto w = window(every_permission(), {});
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Darsova \u2014 Amina Berrada"));
    const auto v = main_window_view(*w);
    EXPECT_EQ(v.dashboard->text(), i18n::tr("nav.dashboard"));
    EXPECT_EQ(v.nav->item(0)->text(), i18n::tr("nav.students"));
    EXPECT_EQ(v.logout->text(), i18n::tr("login.logout"));
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("UserName"))->text(), QStringLiteral("Amina Berrada"));
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("UserLogin"))->text(), QStringLiteral("@amina"));
    EXPECT_TRUE(w->statusBar()->isHidden());
}

TEST_F(MainWindowTest, BadgeInitials) {
    struct Case {
        QString full_name, username, initials;
    };
    const Case cases[] = {
        {QStringLiteral("alpha beta gamma"), QStringLiteral("x"), QStringLiteral("AB")},
        {QStringLiteral("amina"), QStringLiteral("x"), QStringLiteral("A")},
        {QString(), QStringLiteral("admin"), QStringLiteral("A")},
        {QStringLiteral("   "), QStringLiteral("admin"), QStringLiteral("?")},
        {QStringLiteral("  élodie\tmartin "), QStringLiteral("x"), QStringLiteral("ÉM")},
    };
    for (const auto& c : cases) {
        const auto actor = unstored_actor({}, c.full_name, c.username);
        EXPECT_EQ(ui::MainWindow::initials(actor), c.initials) << c.full_name.toStdString();
        std::unique_ptr<QFrame> badge(ui::MainWindow::user_badge(actor));
        EXPECT_EQ(badge->findChild<QLabel*>(QStringLiteral("UserAvatar"))->text(), c.initials);
        EXPECT_EQ(badge->findChild<QLabel*>(QStringLiteral("UserName"))->text(), c.full_name);
    }
}

TEST_F(MainWindowTest, KeysWithoutAPageOpenThePendingPage) {
    auto w = window(every_permission(), ui::page_factories());
    // The dashboard stands in the stack as it is; every other page in a scroll area.
    ASSERT_NE(w->built_page(QStringLiteral("dashboard")), nullptr);
    EXPECT_EQ(w->page_area(QStringLiteral("dashboard")), w->built_page(QStringLiteral("dashboard")));
    QWidget* page = w->open_page(QStringLiteral("no_such_page"));
    ASSERT_NE(qobject_cast<ui::PendingPage*>(page), nullptr);
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("PageTitle"))->text(),
              QStringLiteral("nav.no_such_page"));
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("Info"))->text(), i18n::tr("common.module_pending"));
    auto* area = qobject_cast<QScrollArea*>(w->page_area(QStringLiteral("no_such_page")));
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->widget(), page);
    EXPECT_EQ(main_window_view(*w).pages->currentWidget(), area);
    EXPECT_EQ(w->current_key().value_or(QString()), QStringLiteral("no_such_page"));
}

TEST_F(MainWindowTest, RegistryCoversOnlyNavigationKeys) {
    for (const auto& [key, factory] : ui::page_factories()) {
        bool known = false;
        for (const auto& entry : ui::NAV) known = known || key == QString::fromLatin1(entry.key);
        EXPECT_TRUE(known) << key.toStdString();
    }
    EXPECT_TRUE(ui::key_refresh_on_show(QStringLiteral("students")));
    EXPECT_TRUE(ui::key_refresh_on_show(QStringLiteral("anything")));
}

// Choosing an entry reloads its page exactly once, built now or not, opted out or not.
TEST_F(MainWindowTest, ChoosingAnEntryReloadsItsPageOnce) {
    set_setting(QStringLiteral("centre.transport"), QStringLiteral("1"));
    auto w = window(every_permission(), counting_factories());
    const auto v = main_window_view(*w);
    EXPECT_EQ(refreshed[QStringLiteral("dashboard")], 1);

    w->go_to(QStringLiteral("students"));
    EXPECT_EQ(refreshed[QStringLiteral("students")], 1);
    EXPECT_FALSE(v.dashboard->isChecked());
    w->go_to(QStringLiteral("attendance"));
    EXPECT_EQ(refreshed[QStringLiteral("attendance")], 1);
    w->go_to(QStringLiteral("students"));
    w->go_to(QStringLiteral("attendance"));
    EXPECT_EQ(refreshed[QStringLiteral("students")], 2);
    EXPECT_EQ(refreshed[QStringLiteral("attendance")], 2);
    EXPECT_EQ(built[QStringLiteral("students")], 1);

    // Choosing the current entry again is no change.
    w->go_to(QStringLiteral("attendance"));
    EXPECT_EQ(refreshed[QStringLiteral("attendance")], 2);

    // The dashboard button reloads the dashboard every time and leaves no entry current; the
    // entry current before is then a change again.
    v.dashboard->click();
    v.dashboard->click();
    EXPECT_TRUE(v.dashboard->isChecked());
    EXPECT_EQ(refreshed[QStringLiteral("dashboard")], 3);
    EXPECT_EQ(v.nav->currentRow(), -1);
    w->go_to(QStringLiteral("attendance"));
    EXPECT_EQ(refreshed[QStringLiteral("attendance")], 3);

    // Opening an existing page other than through the list reloads it unless it opts out.
    w->open_page(QStringLiteral("students"));
    w->open_page(QStringLiteral("attendance"));
    EXPECT_EQ(refreshed[QStringLiteral("students")], 3);
    EXPECT_EQ(refreshed[QStringLiteral("attendance")], 3);

    // A key without an entry changes nothing.
    w->go_to(QStringLiteral("no_such_page"));
    EXPECT_EQ(w->current_key().value_or(QString()), QStringLiteral("attendance"));
}

// A page that may not be left (unsaved input whose save was refused) stays on show whichever way
// the user goes: another entry, the dashboard, the sign-out; once it lets go, the entry opens.
TEST_F(MainWindowTest, APageThatMayNotBeLeftStaysOnShowAndItsEntryStaysCurrent) {
    auto w = window(every_permission(), counting_factories());
    const auto v = main_window_view(*w);
    w->go_to(QStringLiteral("attendance"));
    auto* page = dynamic_cast<CountingPage*>(w->built_page(QStringLiteral("attendance")));
    ASSERT_NE(page, nullptr);
    const int attendance_row = v.nav->currentRow();
    page->stays = true;
    QSignalSpy logouts(w.get(), &ui::MainWindow::logout_requested);

    w->go_to(QStringLiteral("students"));
    EXPECT_EQ(w->current_key().value_or(QString()), QStringLiteral("attendance"));
    EXPECT_EQ(v.nav->currentRow(), attendance_row);
    EXPECT_EQ(built[QStringLiteral("students")], 0);
    v.dashboard->click();
    EXPECT_EQ(w->current_key().value_or(QString()), QStringLiteral("attendance"));
    EXPECT_FALSE(v.dashboard->isChecked());
    v.logout->click();
    EXPECT_EQ(logouts.count(), 0);
    EXPECT_EQ(page->asked_to_leave, 3);

    page->stays = false;
    w->go_to(QStringLiteral("students"));
    EXPECT_EQ(w->current_key().value_or(QString()), QStringLiteral("students"));
    w->go_to(QStringLiteral("students"));  // the same entry again leaves nothing: nothing asked
    EXPECT_EQ(page->asked_to_leave, 4);

    // The window's own close button is a leaving too: a page that stays keeps the window open.
    auto* students = dynamic_cast<CountingPage*>(w->built_page(QStringLiteral("students")));
    ASSERT_NE(students, nullptr);
    students->stays = true;
    EXPECT_FALSE(w->close());
    EXPECT_EQ(students->asked_to_leave, 1);
    students->stays = false;
    EXPECT_TRUE(w->close());
}

// A sign-out asks the page once: the window it closes afterwards does not ask again.
TEST_F(MainWindowTest, ASignOutAsksThePageOnceThoughItClosesTheWindow) {
    auto w = window(every_permission(), counting_factories());
    const auto v = main_window_view(*w);
    w->go_to(QStringLiteral("attendance"));
    auto* page = dynamic_cast<CountingPage*>(w->built_page(QStringLiteral("attendance")));
    ASSERT_NE(page, nullptr);
    QSignalSpy logouts(w.get(), &ui::MainWindow::logout_requested);
    v.logout->click();
    ASSERT_EQ(logouts.count(), 1);
    page->stays = true;  // its answer could have changed by the time the window closes
    EXPECT_TRUE(w->close());
    EXPECT_EQ(page->asked_to_leave, 1);
}

TEST_F(MainWindowTest, ReactivationReloadsThePageOnShowAfterAWriteUnlessItOptsOut) {
    auto w = window(every_permission(), counting_factories());
    w->show();
    settle();
    // The number of reloads that one return to the window causes, with or without a write
    // committed while the window was away (by another connection, as another desk would).
    const auto reloads_on_return = [&](const QString& key, bool write) {
        const int before = refreshed[key];
        QApplication::setActiveWindow(nullptr);
        settle();
        if (write) set_setting(QStringLiteral("centre.nom"), QStringLiteral("Centre %1").arg(before));
        QApplication::setActiveWindow(w.get());
        settle();
        return refreshed[key] - before;
    };
    EXPECT_EQ(reloads_on_return(QStringLiteral("dashboard"), false), 0);
    EXPECT_EQ(reloads_on_return(QStringLiteral("dashboard"), true), 1);
    w->go_to(QStringLiteral("students"));
    EXPECT_EQ(reloads_on_return(QStringLiteral("students"), false), 0);
    EXPECT_EQ(reloads_on_return(QStringLiteral("students"), true), 1);
    // Read once after that write: the next return without a write reads nothing again.
    EXPECT_EQ(reloads_on_return(QStringLiteral("students"), false), 0);
    w->go_to(QStringLiteral("attendance"));
    EXPECT_EQ(reloads_on_return(QStringLiteral("attendance"), true), 0);
    w->close();
}

TEST_F(MainWindowTest, TransportEntryFollowsTheSwitchInPlace) {
    set_setting(QStringLiteral("centre.transport"), QStringLiteral("1"));
    auto w = window(every_permission(), counting_factories());
    w->go_to(QStringLiteral("transport"));
    set_setting(QStringLiteral("centre.transport"), QStringLiteral("0"));
    w->apply_transport_visibility();
    EXPECT_FALSE(nav_keys(*w, true).contains(QStringLiteral("transport")));
    EXPECT_EQ(main_window_view(*w).nav->currentRow(), 0);
    EXPECT_EQ(w->current_key().value_or(QString()), QStringLiteral("students"));
    EXPECT_NE(w->built_page(QStringLiteral("transport")), nullptr);  // a built page stays built

    w->go_to(QStringLiteral("finance"));
    set_setting(QStringLiteral("centre.transport"), QStringLiteral("1"));
    w->apply_transport_visibility();
    EXPECT_EQ(nav_keys(*w, true), nav_keys_without({}));
    EXPECT_EQ(w->current_key().value_or(QString()), QStringLiteral("finance"));
}

TEST_F(MainWindowTest, FeatureSwitchesReachOnlyBuiltPages) {
    auto w = window(every_permission(), counting_factories());
    w->ctx.setting_changed(ui::components::Setting::Features);
    EXPECT_EQ(refreshed.count(QStringLiteral("workers:visibility")), 0u);

    w->go_to(QStringLiteral("workers"));
    w->go_to(QStringLiteral("expenses"));
    w->ctx.setting_changed(ui::components::Setting::Features);  // the expenses page does not follow it
    EXPECT_EQ(refreshed[QStringLiteral("workers:visibility")], 1);
    EXPECT_EQ(refreshed.count(QStringLiteral("expenses:visibility")), 0u);
}

// A page that fails to build is reported by the hook; the window goes on and tries again next time.
TEST_F(MainWindowTest, APageFailingToBuildIsReportedAndTriedAgain) {
    TempLog log;
    ScriptedPrompts prompts;
    int attempts = 0;
    ui::PageFactories f = counting_factories();
    f[QStringLiteral("groups")] = [&attempts](ui::components::AppContext&) -> QWidget* {
        ++attempts;
        throw std::runtime_error("page cassée");
    };
    auto w = window(every_permission(), std::move(f));
    w->go_to(QStringLiteral("groups"));
    EXPECT_EQ(prompts.count(PromptKind::Critical), 1);
    EXPECT_EQ(log.entries(QStringLiteral("CRITICAL")).size(), 1);
    EXPECT_EQ(w->built_page(QStringLiteral("groups")), nullptr);
    w->go_to(QStringLiteral("students"));
    w->go_to(QStringLiteral("groups"));
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(w->current_key().value_or(QString()), QStringLiteral("students"));
}

TEST_F(MainWindowTest, BackupTimerRunsHourly) {
    auto w = window({}, {});
    const QTimer* timer = main_window_view(*w).backup_timer;
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 3'600'000);
    EXPECT_FALSE(timer->isSingleShot());
}

class MainWindowBackupTest : public MainWindowTest {
  protected:
    long long auto_rows() { return count("SELECT COUNT(*) FROM SAUVEGARDES WHERE type = 'AUTO'"); }
};

// Made without any user and without any permission, once per period.
TEST_F(MainWindowBackupTest, AutomaticBackupIsMadeWhenDue) {
    TempLog log;
    ScriptedPrompts prompts;
    auto w = window({}, {});
    w->auto_backup();
    main_window_view(*w).backups->wait();
    ASSERT_EQ(auto_rows(), 1);
    const QString path = text("SELECT chemin FROM SAUVEGARDES");
    EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM JOURNAL_AUDIT WHERE action = 'SAUVEGARDE' AND utilisateur_id IS NULL"),
        1);

    // A new window within the period makes no second archive.
    auto again = window({}, {});
    again->auto_backup();
    main_window_view(*again).backups->wait();
    EXPECT_EQ(auto_rows(), 1);
    EXPECT_EQ(prompts.calls().size(), 0u);
    EXPECT_TRUE(log.text().isEmpty()) << log.text().toStdString();
}

TEST_F(MainWindowBackupTest, SwitchedOffMakesNothingAndSaysNothing) {
    set_setting(QStringLiteral("sauvegarde.auto_heures"), QStringLiteral("0"));
    TempLog log;
    ScriptedPrompts prompts;
    auto w = window({}, {});
    w->auto_backup();
    main_window_view(*w).backups->wait();
    EXPECT_EQ(auto_rows(), 0);
    EXPECT_EQ(prompts.calls().size(), 0u);
    EXPECT_TRUE(log.text().isEmpty());
}

TEST_F(MainWindowBackupTest, FailureIsLoggedSilentlyAndRetriedLater) {
    // A backup folder that cannot exist: its parent is a plain file.
    const QString blocker = QDir(data_->path()).filePath(QStringLiteral("not_a_folder"));
    {
        QFile f(blocker);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    set_setting(QStringLiteral("sauvegarde.dossier"), blocker + QStringLiteral("/backups"));
    TempLog log;
    ScriptedPrompts prompts;
    auto w = window({}, {});
    w->auto_backup();
    main_window_view(*w).backups->wait();
    EXPECT_EQ(auto_rows(), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM JOURNAL_AUDIT WHERE action = 'SAUVEGARDE'"), 0);
    EXPECT_EQ(prompts.calls().size(), 0u);
    const QStringList errors =
        log.entries(QStringLiteral("ERROR"))
            .filter(QStringLiteral("ERROR darsova: Échec de la sauvegarde automatique"));
    EXPECT_EQ(errors.size(), 1) << log.text().toStdString();

    // The folder becomes usable: the next check makes the backup.
    set_setting(QStringLiteral("sauvegarde.dossier"), QString());
    w->auto_backup();
    main_window_view(*w).backups->wait();
    EXPECT_EQ(auto_rows(), 1);
}

}  // namespace
}  // namespace darsova::testing

#include "test_main_window.moc"
