#pragma once
// The one top-level window of a signed-in user: the side bar (application icon and name, the
// dashboard button, the navigation list filtered by the actor's permissions), the top bar (user
// badge, logout) and the page stack. Pages are built the first time their key is shown and live
// as long as the window; a page is reloaded each time it is chosen in the navigation, each time
// the window becomes active again after a write to the database (by anyone) unless it opts out,
// and when it says that it changed something (the window is its Frame, app_events.h), at most once
// for each write. The window follows the settings its context announces (the feature switches,
// the language, a restored backup). It also runs the automatic backup: 5 s after it is built,
// then every hour.
#include <QMainWindow>
#include <QString>
#include <map>
#include <optional>

#include "darsova/services/security/access_control.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/page.h"
#include "darsova/ui/page_registry.h"

class QFrame;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QStackedWidget;
class QTimer;

namespace darsova::ui {

class AutoBackup;

// Why a new window is wanted. After a language change the same user goes on working; after a
// backup was restored the database may no longer hold that user (or may give its identifier to
// someone else), so the user signs in again.
enum class RestartReason { LanguageChanged, DataRestored };

class MainWindow : public QMainWindow, public Frame {
    Q_OBJECT
  public:
    // Builds the window and shows its first page. The factories default to page_factories().
    explicit MainWindow(components::AppContext ctx, PageFactories factories = page_factories());
    ~MainWindow() override;

    // Shows the page of key, building it first when needed (a pending page for a key without a
    // factory); reloads it when it existed before, unless it opts out or is the dashboard.
    // Returns the page itself, not its scroll area.
    QWidget* open_page(const QString& key);
    // Shows the page of key as a click would: the dashboard button for "dashboard", otherwise the
    // navigation entry of that key (hidden entries included); nothing for a key without either.
    void go_to(const QString& key);
    // Shows the dashboard and reloads it, every time.
    void show_dashboard();

    // Shows or hides the "transport" entry after the centre's transport switch; when it is hidden
    // while current, the first entry becomes current.
    void apply_transport_visibility();

    // The page on show, reloaded unless it was read after the last commit, whether it opts out
    // of automatic reloads or not: it asked for this one.
    void reload_shown() override;

    // Starts the automatic backup when one is due and none is running; the archive is written off
    // the window's thread (see AutoBackup). A failure is logged and goes no further.
    void auto_backup();

    // Once the date has changed since the window last looked (a program left open overnight, or
    // across a year's end), does again what a start-up does for the new day: a transport
    // registration whose year is now over ends, its trip lists
    // released, and the page on show is read again. Nothing on the same day. Run every minute.
    void follow_the_day();

    // Asks the session loop for a new window: sets reopen_page and the reason, then emits
    // restart_requested. A restart_requested emitted without this call counts as DataRestored.
    void request_restart(RestartReason reason, const std::optional<QString>& reopen = std::nullopt);

    // The signed-in account was disabled (a write said so and its message was shown): closes the
    // dialogs left open over the window and asks the session loop for the login, as a logout does.
    void end_session();

    // The user badge: initials avatar, full name and "@" user name.
    static QFrame* user_badge(const services::Actor& actor);
    // The avatar's text: the first letters of the first two words of the full name (of the user
    // name when the full name is empty), upper case; "?" when there are none.
    static QString initials(const services::Actor& actor);

    // The scroll area of the page on show (the dashboard itself), or none.
    QWidget* shown_area() const;

    // The page built for key, or none before its first showing; and the area the window shows it
    // in (its scroll area; the dashboard itself).
    QWidget* built_page(const QString& key) const;
    QWidget* page_area(const QString& key) const;
    // Forgets a built page other than the one on show, so that its next showing builds it anew, as
    // after a sign-in.
    void discard_page(const QString& key);

    components::AppContext ctx;
    PageFactories factories;
    bool small_screen = false;
    // The page the next window opens on, set with a restart request.
    std::optional<QString> reopen_page;
    RestartReason restart_reason = RestartReason::DataRestored;

  signals:
    void logout_requested();
    void restart_requested();

  protected:
    void changeEvent(QEvent* event) override;
    // The window closed by the user (its title bar, the system) is a leaving of the page on show:
    // one that does not let go keeps the window open. A sign-out or a restart already went past
    // that question, or may not be held (a restored database), and closes.
    void closeEvent(QCloseEvent* event) override;

  public:
    // True unless the page of key was reloaded by the window and nothing was committed to the
    // database since.
    bool data_changed_since_read(const QString& key) const;
    // The key of the page on show, or none.
    std::optional<QString> current_key() const;

  private:
    // The navigation list's current entry changed: shows its page and reloads it exactly once.
    void _on_nav(QListWidgetItem* item, QListWidgetItem* _prev = nullptr);
    // Whether the page on show lets another take its place (Page::may_leave); one that does not
    // stays on show.
    bool _shown_may_leave();
    bool leaving_ = false;  // a sign-out or a restart is closing the window
    // Reloads a built page unless it opts out.
    void _refresh_page(const QString& key);
    void _fit_to_screen();
    // Tests, benchmarks and the screens' tour find these by their names.
    QPushButton* dash_btn = nullptr;         // "NavFixed" (the theme's), own name "window_dashboard"; none
                                             // without the dashboard's permission
    QListWidget* nav = nullptr;              // "Nav" (the theme's), own name "window_nav"
    QStackedWidget* stack = nullptr;         // "window_pages"
    QPushButton* logout_btn = nullptr;       // "window_logout"
    QTimer* backup_timer = nullptr;          // "window_backup_timer"
    QTimer* day_timer = nullptr;             // "window_day_timer"
    AutoBackup* backups = nullptr;           // "window_auto_backup"
    std::map<QString, QWidget*> pages;       // built so far, by key
    std::map<QString, QWidget*> page_areas;  // what the stack shows of each
    // Reloads the page and notes the database's change counter it read at.
    void reload(const QString& key, Page& page);
    std::map<QString, long long> seen_version;
    QDate day_;
    QWidget* build_sidebar();
    QWidget* build_main_column();
    void show_first_page();
    // Follows what the pages announce through the context.
    void follow_context();
};

}  // namespace darsova::ui
