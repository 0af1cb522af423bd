#include "darsova/ui/login_dialog.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>
#include <exception>

#include "darsova/i18n/translation.h"
#include "darsova/ui/components/prompts.h"
#include "darsova/ui/components/screen_fit.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/first_screen_warmup.h"

namespace darsova::ui {

namespace {

namespace sec = services::security;

}  // namespace

// One attempt under way: what was read, the typed password, and the derivation's thread, which
// writes `ok` or `failure` before it ends.
struct LoginDialog::Check {
    sec::CredentialState state;
    QString password;
    int tries_left = 0;
    std::uint64_t number = 0;
    std::unique_ptr<QThread> thread;
    std::optional<bool> ok;
    std::exception_ptr failure;
};

LoginDialog::LoginDialog(const QString& centre_name, QWidget* parent) : QDialog(parent) {
    setWindowTitle(i18n::tr("login.title"));
    components::fit_dialog(this, 380);

    auto* layout = new QVBoxLayout(this);
    heading = new QLabel(centre_name.isEmpty() ? i18n::tr("app.name") : centre_name);
    heading->setObjectName(QStringLiteral("PageTitle"));
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);

    username = new QLineEdit;
    password = new QLineEdit;
    password->setEchoMode(QLineEdit::Password);
    auto* form = new QFormLayout;
    form->addRow(i18n::tr("users.username"), username);
    form->addRow(i18n::tr("users.password"), password);
    layout->addLayout(form);

    // The password field's returnPressed is deliberately not connected: the line edit passes the
    // key on to the dialog, which presses this default button, and a second connection would
    // make every Enter two attempts.
    submit_text_ = i18n::tr("login.submit");
    submit = components::primary_button(submit_text_);
    submit->setDefault(true);
    layout->addWidget(submit);
    connect(submit, &QPushButton::clicked, this, [this] { components::guarded(this, [this] { _login(); }); });
}

LoginDialog::~LoginDialog() {
    for (const auto* check : {&check_, &dropped_})
        if (*check) (*check)->thread->wait();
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
    Check* c = check.get();
    // Runs in every case, the unknown name and the locked account included, as authenticate does:
    // the answer takes as long whatever was typed.
    c->thread.reset(QThread::create([c] {
        try {
            c->ok = sec::check_password(c->state, c->password);
        } catch (...) {
            c->failure = std::current_exception();
        }
    }));
    // Queued to the window's thread; dropped with the dialog. A check dropped or already applied
    // (wait_for_check) has no check_ by then, or another one.
    connect(c->thread.get(), &QThread::finished, this, [this, number = c->number] {
        if (check_ && check_->number == number) components::guarded(this, [this] { apply_check(); });
        if (dropped_ && dropped_->number == number) {
            dropped_->thread->wait();
            dropped_.reset();
        }
    });
    check_ = std::move(check);
    set_checking(true);
    c->thread->start();
    if (!warmup_) warmup_ = std::make_unique<FirstScreenWarmup>();
}

void LoginDialog::wait_for_check() {
    if (!check_) return;
    check_->thread->wait();
    components::guarded(this, [this] { apply_check(); });
}

void LoginDialog::apply_check() {
    if (!check_) return;
    check_->thread->wait();  // finished() is sent just before the thread's very end
    const std::unique_ptr<Check> check = std::move(check_);
    set_checking(false);
    if (check->failure) std::rethrow_exception(check->failure);
    // Recorded once the derivation is over, in one short write committed before a refusal is shown:
    // the counter, the lock and the journal row stay.
    const sec::CredentialOutcome out = db::session_scope(
        db::Write, [&](db::Session& s) { return sec::record_login(s, check->state, check->ok); });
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
        // its thread ends on its own and is let go once finished (or waited for by the destructor).
        if (dropped_) dropped_->thread->wait();
        dropped_ = std::move(check_);
        set_checking(false);
    }
    QDialog::done(result);
}

}  // namespace darsova::ui
