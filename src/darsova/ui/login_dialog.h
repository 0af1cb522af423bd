#pragma once
// The sign-in window of each session: a user name and a password checked as authenticate checks
// them (with its lock after five failed attempts). The account is read and the outcome recorded on
// the window's thread, each in a short session of its own; the slow key derivation between them
// runs off it (run_in_background, without a progress dialog) while the dialog says it is checking,
// so the window keeps painting.
// On success the dialog accepts and hands back the signed-in user's actor.
#include <QDialog>
#include <QString>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>

#include "darsova/services/security/access_control.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace darsova::ui {

class FirstScreenWarmup;

class LoginDialog : public QDialog {
    Q_OBJECT
  public:
    // centre_name is the heading; tr("app.name") when it is empty.
    explicit LoginDialog(const QString& centre_name = {}, QWidget* parent = nullptr);
    // Waits for a derivation still running (it cannot be stopped); its outcome is dropped. Stops
    // the first page's reads started with the first check (first_screen_warmup.h).
    ~LoginDialog() override;

    // Set by a successful sign-in only.
    std::optional<services::Actor> actor;

    // One sign-in attempt. Enter pressed in either field reaches it through the dialog's default
    // button only, so that one key press makes exactly one attempt (a failed attempt counts
    // towards the lock). While its password is checked the button says "login.checking" and the
    // fields and the button are disabled: nothing starts a second attempt. The outcome is applied
    // on the window's thread: a refusal is shown, the password is cleared and the user name kept.
    void _login();

    // True from an attempt's start until its outcome has been applied.
    bool checking() const;
    // Blocks until the running check has finished and applies its outcome now (tests, benchmarks).
    void wait_for_check();

    // Closing the dialog during a check drops that attempt: nothing is recorded or shown.
    void done(int result) override;

  private:
    // Tests, benchmarks and the screens' tour find the widgets by their names.
    QLabel* heading = nullptr;      // "PageTitle" (the theme's), own name "login_heading"
    QLineEdit* username = nullptr;  // "login_username"
    QLineEdit* password = nullptr;  // "login_password"
    QPushButton* submit = nullptr;  // "Primary" (the theme's), own name "login_submit"
    struct Check;
    void start_check(int tries_left);
    void apply_check(std::optional<bool> ok, const std::exception_ptr& failure);
    void set_checking(bool on);

    std::unique_ptr<Check> check_;
    // Each check's own number: a finished signal still queued for a check already applied must not
    // be taken for a later one (which may live at the same address).
    std::uint64_t checks_started_ = 0;
    std::uint64_t finished_ = 0;  // the last check whose derivation has ended
    QString submit_text_;
    // Started with the first check: the dashboard's pages read into the cache meanwhile.
    std::unique_ptr<FirstScreenWarmup> warmup_;
};

}  // namespace darsova::ui
