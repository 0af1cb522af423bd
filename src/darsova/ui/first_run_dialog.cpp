/*
 * Builds the set-up form, keeps its texts in step with the chosen language and hands the entered
 * values to the settings service. The constructor creates the widgets without their translated
 * texts and lets retranslate() fill them in, which the language list then triggers again on each
 * change. The create button runs _create(), which checks the input, calls the service and
 * publishes the actor and language before it accepts the dialog. Both slots run inside guarded().
 */
#include "darsova/ui/first_run_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "darsova/database/engine.h"
#include "darsova/i18n/currency.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/settings/settings.h"
#include "darsova/ui/components/own_name.h"
#include "darsova/ui/components/prompts.h"
#include "darsova/ui/components/required_fields.h"
#include "darsova/ui/components/screen_fit.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/language.h"

namespace darsova::ui {

FirstRunDialog::FirstRunDialog(QWidget* parent) : QDialog(parent) {
    components::fit_dialog(this, 460);

    auto* layout = new QVBoxLayout(this);
    intro = new QLabel;
    intro->setObjectName(QStringLiteral("Info"));
    intro->setWordWrap(true);
    layout->addWidget(intro);

    using components::named;
    centre = named(new QLineEdit, "setup_centre");
    full_name = named(new QLineEdit, "setup_full_name");
    username = named(new QLineEdit(QStringLiteral("admin")), "setup_username");
    pw1 = named(new QLineEdit, "setup_password");
    pw1->setEchoMode(QLineEdit::Password);
    pw2 = named(new QLineEdit, "setup_password_confirm");
    pw2->setEchoMode(QLineEdit::Password);

    // Each language's name is written in that language; the currencies' names follow the
    // interface language (retranslate).
    lang = named(new QComboBox, "setup_language");
    for (const auto& [code, name] : i18n::supported()) lang->addItem(name, code);
    // findData gives -1 for a language that is not listed, which std::max turns into the first
    // entry. The selection is made before the change signal is connected, so building the form
    // does not switch the language.
    lang->setCurrentIndex(std::max(0, lang->findData(i18n::language())));

    currency = named(new QComboBox, "setup_currency");
    // The text stays empty until retranslate() derives it from the code stored as item data.
    for (const auto& c : i18n::currency::CURRENCIES()) currency->addItem(QString(), c.code);
    const int def = currency->findData(QString::fromLatin1(i18n::currency::DEFAULT));
    currency->setCurrentIndex(def >= 0 ? def : 0);

    auto* form = new QFormLayout;
    const std::pair<const char*, QWidget*> rows[] = {
        {"settings.centre_name", centre}, {"users.full_name", full_name},  {"users.username", username},
        {"users.password", pw1},          {"users.password_confirm", pw2}, {"settings.language", lang},
        {"currency.choose", currency},
    };
    // Each label is stored with its translation key so that retranslate() can set it again. Only
    // the pointer to the key is kept, so keys must be string literals or live as long as the
    // dialog.
    for (const auto& [key, field] : rows) {
        auto* label = new QLabel;
        form->addRow(label, field);
        labels.emplace_back(label, key);
    }
    // Joining the dialog's layout gives the form's labels and fields the dialog as parent, which
    // then deletes them.
    layout->addLayout(form);

    note = new QLabel;
    note->setObjectName(QStringLiteral("Muted"));
    note->setWordWrap(true);
    layout->addWidget(note);

    create_button = components::own_name(components::primary_button(QString()), "setup_create");
    layout->addWidget(create_button);
    // Needs every label, the note, the currency list and the button to exist already, since it
    // writes to all of them.
    retranslate();
    connect(create_button, &QPushButton::clicked, this,
            [this] { components::guarded(this, [this] { _create(); }); });
    // The person setting up reads the rest of the form in the language just chosen, in its
    // direction, at once.
    connect(lang, &QComboBox::currentIndexChanged, this, [this] {
        components::guarded(this, [this] {
            // The cast gives null when the running application object is not a QApplication; the
            // language then stays as it was and the texts are merely set again.
            if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
                apply_language(*app, lang->currentData().toString());
            retranslate();
        });
    });
}

void FirstRunDialog::retranslate() {
    setWindowTitle(i18n::tr("setup.title"));
    intro->setText(i18n::tr("setup.intro"));
    for (const auto& [label, key] : labels) label->setText(i18n::tr(key));
    // Only the item texts change, so the chosen currency and the codes survive a language switch.
    // An item with the code "EUR" reads as its translated name, two spaces, then "(EUR)".
    for (int i = 0; i < currency->count(); ++i) {
        const QString code = currency->itemData(i).toString();
        currency->setItemText(i, i18n::currency::name(code) + QStringLiteral("  (") + code + u')');
    }
    note->setText(i18n::tr("currency.first_use_note"));
    create_button->setText(i18n::tr("setup.create"));
}

void FirstRunDialog::_create() {
    // Compared exactly as typed, before any other check.
    if (pw1->text() != pw2->text()) {
        components::prompts().warn(this, i18n::tr("errors.password_mismatch"));
        return;
    }
    // True means a blank field was refused, so nothing is sent. The centre's name is not in this
    // list and goes to the service as typed.
    if (components::refuses_blank(
            this, {{full_name, i18n::tr("users.full_name")}, {username, i18n::tr("users.username")}}))
        return;
    services::settings::FirstSetup setup{centre->text(),
                                         full_name->text(),
                                         username->text(),
                                         pw1->text(),
                                         lang->currentData().toString(),
                                         currency->currentData().toString()};
    // first_setup switches the display currency of the process at once; a rolled-back creation
    // must not leave it switched.
    const QString previous_currency = i18n::currency::active_code();
    const auto created = components::run_service(
        this, [&](db::Session& s) { return services::settings::first_setup(s, setup); });
    // An empty result covers both a refusal and a failure. The currency saved before the call is
    // put back, so a second attempt starts from the same state as the first.
    if (!created) {
        i18n::currency::set_active_code(previous_currency);
        return;  // refused or failed, already shown: every field stays as typed
    }
    // Both results are stored before accept(), so whoever waits for the dialog to close finds them
    // filled in. On every other way out, actor stays empty.
    actor = *created;
    language = setup.language;
    accept();
}

}  // namespace darsova::ui
