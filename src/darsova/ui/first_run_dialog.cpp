#include "darsova/ui/first_run_dialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "darsova/database/engine.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/currency.h"
#include "darsova/services/settings_service.h"
#include "darsova/ui/components/prompts.h"
#include "darsova/ui/components/screen_fit.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/components/widgets.h"

namespace darsova::ui {

FirstRunDialog::FirstRunDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(i18n::tr("setup.title"));
    components::fit_dialog(this, 460);

    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(i18n::tr("setup.intro"));
    intro->setObjectName(QStringLiteral("Info"));
    intro->setWordWrap(true);
    layout->addWidget(intro);

    centre = new QLineEdit;
    full_name = new QLineEdit;
    username = new QLineEdit(QStringLiteral("admin"));
    pw1 = new QLineEdit;
    pw1->setEchoMode(QLineEdit::Password);
    pw2 = new QLineEdit;
    pw2->setEchoMode(QLineEdit::Password);

    // Language and currency names are shown as they stand, whatever the interface language.
    lang = new QComboBox;
    for (const auto& [code, name] : i18n::supported()) lang->addItem(name, code);
    lang->setCurrentIndex(0);

    currency = new QComboBox;
    for (const auto& c : services::currency::CURRENCIES())
        currency->addItem(c.name_fr + QStringLiteral("  (") + c.code + u')', c.code);
    const int def = currency->findData(QString::fromLatin1(services::currency::DEFAULT));
    currency->setCurrentIndex(def >= 0 ? def : 0);

    auto* form = new QFormLayout;
    form->addRow(i18n::tr("settings.centre_name"), centre);
    form->addRow(i18n::tr("users.full_name"), full_name);
    form->addRow(i18n::tr("users.username"), username);
    form->addRow(i18n::tr("users.password"), pw1);
    form->addRow(i18n::tr("users.password_confirm"), pw2);
    form->addRow(i18n::tr("settings.language"), lang);
    form->addRow(i18n::tr("currency.choose"), currency);
    layout->addLayout(form);

    auto* note = new QLabel(i18n::tr("currency.first_use_note"));
    note->setObjectName(QStringLiteral("Muted"));
    note->setWordWrap(true);
    layout->addWidget(note);

    create_button = components::primary_button(i18n::tr("setup.create"));
    layout->addWidget(create_button);
    connect(create_button, &QPushButton::clicked, this,
            [this] { components::guarded(this, [this] { _create(); }); });
}

void FirstRunDialog::_create() {
    // Compared exactly as typed, before any other check.
    if (pw1->text() != pw2->text()) {
        components::prompts().warn(this, i18n::tr("errors.password_mismatch"));
        return;
    }
    services::settings_service::FirstSetup setup{centre->text(),
                                                 full_name->text(),
                                                 username->text(),
                                                 pw1->text(),
                                                 lang->currentData().toString(),
                                                 currency->currentData().toString()};
    // first_setup switches the display currency of the process at once; a rolled-back creation
    // must not leave it switched.
    const QString previous_currency = services::currency::active_code();
    const auto created = components::run_service(
        this, [&](db::Session& s) { return services::settings_service::first_setup(s, setup); });
    if (!created) {
        services::currency::set_active_code(previous_currency);
        return;  // refused or failed, already shown: every field stays as typed
    }
    actor = *created;
    language = setup.language;
    accept();
}

}  // namespace darsova::ui
