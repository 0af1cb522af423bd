#include "darsova/ui/login_dialog.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "darsova/i18n/translation.h"
#include "darsova/ui/components/prompts.h"
#include "darsova/ui/components/screen_fit.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/components/widgets.h"

namespace darsova::ui {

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
    submit = components::primary_button(i18n::tr("login.submit"));
    submit->setDefault(true);
    layout->addWidget(submit);
    connect(submit, &QPushButton::clicked, this, [this] { components::guarded(this, [this] { _login(); }); });
}

void LoginDialog::_login() {
    try {
        // authenticate opens its own short sessions: the slow password check runs outside them.
        actor = services::security::authenticate(username->text(), password->text());
    } catch (const darsova::BusinessError& e) {
        components::prompts().warn(this, e.message());
        password->clear();
        password->setFocus();
        return;
    }
    accept();
}

}  // namespace darsova::ui
