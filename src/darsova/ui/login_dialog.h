#pragma once
// The sign-in window of each session: a user name and a password checked by authenticate (with
// its lock after five failed attempts), which opens its own sessions. On success the dialog
// accepts and hands back the signed-in user's actor.
#include <QDialog>
#include <QString>
#include <optional>

#include "darsova/services/security.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace darsova::ui {

class LoginDialog : public QDialog {
    Q_OBJECT
  public:
    // centre_name is the heading; tr("app.name") when it is empty.
    explicit LoginDialog(const QString& centre_name = {}, QWidget* parent = nullptr);

    QLabel* heading = nullptr;
    QLineEdit* username = nullptr;
    QLineEdit* password = nullptr;
    QPushButton* submit = nullptr;

    // Set by a successful sign-in only.
    std::optional<services::Actor> actor;

    // One sign-in attempt. Enter pressed in either field reaches it through the dialog's default
    // button only, so that one key press makes exactly one attempt (a failed attempt counts
    // towards the lock). A refusal is shown, the password is cleared and the user name kept.
    void _login();
};

}  // namespace darsova::ui
