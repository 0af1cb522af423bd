#pragma once
// The main window's side bar, top bar, page stack and timers, and the sign-in dialog's fields,
// found by name (the window and the dialog keep them to themselves), with the navigation read and
// the sign-in typed as a user does it. A name they do not carry fails the test (MissingChild).
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QString>
#include <QStringList>
#include <QTimer>

#include "darsova/ui/auto_backup.h"
#include "darsova/ui/components/own_name.h"
#include "darsova/ui/login_dialog.h"
#include "darsova/ui/main_window.h"
#include "support/screens/named_child.h"

namespace darsova::testing {

// The dashboard button, or none: the window has one only for an actor who may see the dashboard.
inline QPushButton* dashboard_button(const ui::MainWindow& w) {
    const auto found = ui::components::children_named<QPushButton>(w, QStringLiteral("window_dashboard"));
    if (found.size() > 1) return child<QPushButton>(w, "window_dashboard");  // fails, saying so
    return found.isEmpty() ? nullptr : found.front();
}

struct MainWindowView {
    explicit MainWindowView(const ui::MainWindow& w)
        : dashboard(dashboard_button(w)),
          nav(child<QListWidget>(w, "window_nav")),
          pages(child<QStackedWidget>(w, "window_pages")),
          logout(child<QPushButton>(w, "window_logout")),
          backup_timer(child<QTimer>(w, "window_backup_timer")),
          day_timer(child<QTimer>(w, "window_day_timer")),
          backups(child<ui::AutoBackup>(w, "window_auto_backup")) {}
    QPushButton* dashboard;  // none without the dashboard's permission
    QListWidget* nav;
    QStackedWidget* pages;
    QPushButton* logout;
    QTimer* backup_timer;
    QTimer* day_timer;
    ui::AutoBackup* backups;
};
inline MainWindowView main_window_view(const ui::MainWindow& w) {
    return MainWindowView(w);
}

// The keys of the navigation's entries in the order shown; the hidden ones too unless visible_only.
inline QStringList nav_keys(const ui::MainWindow& w, bool visible_only) {
    const QListWidget* nav = child<QListWidget>(w, "window_nav");
    QStringList keys;
    for (int row = 0; row < nav->count(); ++row)
        if (!visible_only || !nav->item(row)->isHidden())
            keys << nav->item(row)->data(Qt::UserRole).toString();
    return keys;
}

// Whether the navigation entry of key is hidden; true for a key without an entry.
inline bool nav_hidden(const ui::MainWindow& w, const QString& key) {
    const QListWidget* nav = child<QListWidget>(w, "window_nav");
    for (int row = 0; row < nav->count(); ++row)
        if (nav->item(row)->data(Qt::UserRole).toString() == key) return nav->item(row)->isHidden();
    return true;
}

struct LoginView {
    explicit LoginView(const ui::LoginDialog& dialog)
        : heading(child<QLabel>(dialog, "login_heading")),
          username(child<QLineEdit>(dialog, "login_username")),
          password(child<QLineEdit>(dialog, "login_password")),
          submit(child<QPushButton>(dialog, "login_submit")) {}
    QLabel* heading;
    QLineEdit* username;
    QLineEdit* password;
    QPushButton* submit;
};
inline LoginView login_view(const ui::LoginDialog& dialog) {
    return LoginView(dialog);
}

// The user name and the password typed, then the button clicked, as a user signs in.
inline void sign_in(const ui::LoginDialog& dialog, const QString& user, const QString& password) {
    const auto v = login_view(dialog);
    v.username->setText(user);
    v.password->setText(password);
    v.submit->click();
}

}  // namespace darsova::testing
