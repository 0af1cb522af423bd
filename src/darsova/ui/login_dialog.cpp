#include "darsova/ui/login_dialog.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>
#include <optional>

#include "darsova/i18n/translation.h"
#include "darsova/ui/components/background_task.h"
#include "darsova/ui/components/own_name.h"
#include "darsova/ui/components/prompts.h"
#include "darsova/ui/components/screen_fit.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/first_screen_warmup.h"

namespace darsova::ui {

namespace {

namespace sec = services::security;

}  // namespace

// One attempt under way: what was read and the typed password.
struct LoginDialog::Check {
    sec::CredentialState state;
    QString password;
    int tries_left = 0;
    std::uint64_t number = 0;
};

namespace {

// What the derivation gives back: its answer, or what it threw (shown as a failed sign-in is).
struct Derived {
    std::optional<bool> ok;
    std::exception_ptr failure;
};

}  // namespace

LoginDialog::LoginDialog(const QString& centre_name, QWidget* parent) : QDialog(parent) {
    setWindowTitle(i18n::tr("login.title"));
    components::fit_dialog(this, 380);

    auto* layout = new QVBoxLayout(this);
    heading = new QLabel(centre_name.isEmpty() ? i18n::tr("app.name") : centre_name);
    heading->setObjectName(QStringLiteral("PageTitle"));
    components::own_name(heading, "login_heading");
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);

    username = components::named(new QLineEdit, "login_username");
    password = components::named(new QLineEdit, "login_password");
    password->setEchoMode(QLineEdit::Password);
    auto* form = new QFormLayout;
    form->addRow(i18n::tr("users.username"), username);
    form->addRow(i18n::tr("users.password"), password);
    layout->addLayout(form);

    // The password field's returnPressed is deliberately not connected: the line edit passes the
    // key on to the dialog, which presses this default button, and a second connection would
    // make every Enter two attempts.
    submit_text_ = i18n::tr("login.submit");
    submit = components::own_name(components::primary_button(submit_text_), "login_submit");
    submit->setDefault(true);
    layout->addWidget(submit);
    connect(submit, &QPushButton::clicked, this, [this] { components::guarded(this, [this] { _login(); }); });
}

LoginDialog::~LoginDialog() {
    // A derivation still running reads what its task holds, not the dialog: waited for, its
    // outcome dropped (no check of this dialog is current any more).
    check_.reset();
    if (finished_ != checks_started_) components::wait_for_background();
}

bool LoginDialog::checking() const {
    return check_ != nullptr;
}

void LoginDialog::_login() {
    if (check_) return;  // an attempt is being checked: a press that reaches here makes no other
    start_check(sec::LOGIN_TRIES);
}

void LoginDialog::start_check(int tries_left) {
    auto check = std::make_unique<Check>();
    check->tries_left = tries_left;
    check->number = ++checks_started_;
    check->password = password->text();
    const QString name = username->text();
    check->state = db::session_scope(db::Read, [&](db::Session& s) { return sec::read_login(s, name); });
    // Runs in every case, the unknown name and the locked account included, as authenticate does:
    // the answer takes as long whatever was typed. The dialog's button says that it checks.
    const bool started = components::run_in_background(
        this, {QString(), false, false},
        [state = check->state, typed = check->password] {
            Derived d;
            try {
                d.ok = sec::check_password(state, typed);
            } catch (...) {
                d.failure = std::current_exception();
            }
            return d;
        },
        [this, number = check->number](const Derived& d) {
            finished_ = number;
            // A check dropped (the dialog closed meanwhile) or already applied is not current.
            if (check_ && check_->number == number) apply_check(d.ok, d.failure);
        });
    if (!started) {
        finished_ = check->number;  // another long task runs: said to the user
        return;
    }
    check_ = std::move(check);
    set_checking(true);
    if (!warmup_) warmup_ = std::make_unique<FirstScreenWarmup>();
}

void LoginDialog::wait_for_check() {
    if (check_) components::wait_for_background();
}

void LoginDialog::apply_check(std::optional<bool> ok, const std::exception_ptr& failure) {
    const std::unique_ptr<Check> check = std::move(check_);
    set_checking(false);
    if (failure) std::rethrow_exception(failure);
    // Recorded once the derivation is over, in one short write committed before a refusal is shown:
    // the counter, the lock and the journal row stay.
    const sec::CredentialOutcome out =
        db::session_scope(db::Write, [&](db::Session& s) { return sec::record_login(s, check->state, ok); });
    if (out.stale && check->tries_left > 1) {
        start_check(check->tries_left - 1);
        return;
    }
    if (out.actor) {
        actor = *out.actor;
        accept();
        return;
    }
    const BusinessError refusal =
        out.refusal ? *out.refusal : BusinessError(QStringLiteral("errors.invalid_credentials"));
    components::prompts().warn(this, refusal.message());
    password->clear();
    password->setFocus();
}

void LoginDialog::set_checking(bool on) {
    submit->setText(on ? i18n::tr("login.checking") : submit_text_);
    submit->setEnabled(!on);
    username->setEnabled(!on);
    password->setEnabled(!on);
}

void LoginDialog::done(int result) {
    if (check_) {
        // The attempt is dropped and the dialog closes at once: the derivation cannot be stopped,
        // it ends on its own and its outcome finds no current check.
        check_.reset();
        set_checking(false);
    }
    QDialog::done(result);
}

}  // namespace darsova::ui
