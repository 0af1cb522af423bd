/*
 * Tests the wizard that creates the first administrator, on a database without users.
 * first_run_view gives access to the form's widgets; the tests fill them in, click the create
 * button and compare the dialog's result, actor and language with the stored user, settings and
 * audit record. A successful run changes the user table, the settings and the process-wide
 * currency together, and a refusal must change none of them. Choosing a language acts on the whole
 * process at once, even if nothing is created.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "darsova/i18n/currency.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/security/access_control.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/first_run_dialog.h"
#include "darsova/ui/language.h"
#include "first_run_view.h"
#include "shell_support.h"

namespace darsova::testing {
namespace {

using ui::components::PromptKind;
using ui::components::ScriptedPrompts;

class WizardTest : public ShellDatabaseTest {
  protected:
    // The wizard can change the language and the active currency of the whole process, so both are
    // put back for the tests that follow.
    void TearDown() override {
        i18n::currency::set_active_code(QString::fromLatin1(i18n::currency::DEFAULT));
        ui::apply_language(*qApp, QStringLiteral("fr"));
        ShellDatabaseTest::TearDown();
    }
    // Leaves the language and currency boxes as they are; a test that needs others sets them
    // itself.
    void fill(ui::FirstRunDialog& dlg, const QString& full, const QString& user, const QString& pw1,
              const QString& pw2, const QString& centre = QStringLiteral("Centre Nour")) {
        const auto v = first_run_view(dlg);
        v.centre->setText(centre);
        v.full_name->setText(full);
        v.username->setText(user);
        v.pw1->setText(pw1);
        v.pw2->setText(pw2);
    }
    // A missing setting and an empty one both come back as an empty string.
    QString setting(const char* key) {
        return text(
            QStringLiteral("SELECT valeur FROM PARAMETRES WHERE cle = '%1'").arg(QString::fromLatin1(key)));
    }
};

TEST_F(WizardTest, OpensWithTheLanguagesAndCurrenciesOfTheRegistries) {
    ui::FirstRunDialog dlg;
    const auto v = first_run_view(dlg);
    EXPECT_EQ(v.username->text(), QStringLiteral("admin"));
    EXPECT_EQ(v.pw1->echoMode(), QLineEdit::Password);
    EXPECT_EQ(v.pw2->echoMode(), QLineEdit::Password);
    ASSERT_EQ(v.lang->count(), 2);
    EXPECT_EQ(v.lang->itemText(0), QStringLiteral("Français"));
    EXPECT_EQ(v.lang->itemData(1).toString(), QStringLiteral("ar"));
    EXPECT_EQ(v.lang->itemText(1), QStringLiteral("العربية"));
    EXPECT_EQ(v.lang->currentIndex(), 0);
    const auto& currencies = i18n::currency::CURRENCIES();
    ASSERT_EQ(v.currency->count(), static_cast<int>(currencies.size()));
    for (int i = 0; i < v.currency->count(); ++i) {
        // The label is the French name, two blanks and the code in brackets, so it ends in "
        // (MAD)" for MAD. The code alone is the item's data, which the other tests use to find an
        // entry.
        EXPECT_EQ(v.currency->itemText(i),
                  currencies[i].name_fr + QStringLiteral("  (") + currencies[i].code + u')');
        EXPECT_EQ(v.currency->itemData(i).toString(), currencies[i].code);
    }
    EXPECT_EQ(v.currency->currentData().toString(), QStringLiteral("MAD"));
    EXPECT_FALSE(dlg.actor);
    EXPECT_EQ(dlg.language, QStringLiteral("fr"));
}

// The first administrator with the real hash, the locked currency and exactly one audit record.
TEST_F(WizardTest, CreatesTheAdministratorTheSettingsAndOneAuditRecord) {
    // The test environment hashes with a single iteration. 0 brings back the real count, so that
    // the stored hash can be checked against it.
    services::security::set_hash_iterations_for_tests(0);  // the real count, pinned here
    ScriptedPrompts prompts;
    ui::FirstRunDialog dlg;
    const auto v = first_run_view(dlg);
    // Every field is typed with blanks around it: names and centre must be stored without them,
    // the password with them.
    fill(dlg, QStringLiteral("  Amina Berrada "), QStringLiteral(" directrice "),
         QStringLiteral(" mot de passe "), QStringLiteral(" mot de passe "),
         QStringLiteral("  Centre Nour  "));
    v.create_button->click();
    // Set back before the checks, because a failing ASSERT leaves the function at once and the
    // later tests would then hash at the real count.
    services::security::set_hash_iterations_for_tests(1);

    EXPECT_EQ(prompts.calls().size(), 0u);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    ASSERT_TRUE(dlg.actor);
    EXPECT_EQ(dlg.actor->username, QStringLiteral("directrice"));
    EXPECT_EQ(dlg.actor->full_name, QStringLiteral("Amina Berrada"));
    EXPECT_EQ(dlg.actor->role_code, QStringLiteral("ADMIN"));
    EXPECT_TRUE(dlg.actor->can(QStringLiteral("utilisateurs.gerer")));
    EXPECT_EQ(dlg.language, QStringLiteral("fr"));

    EXPECT_EQ(count("SELECT COUNT(*) FROM UTILISATEURS"), 1);
    EXPECT_EQ(text("SELECT r.code FROM UTILISATEURS u JOIN ROLES r ON r.id = u.role_id"),
              QStringLiteral("ADMIN"));
    EXPECT_EQ(text("SELECT nom_complet FROM UTILISATEURS"), QStringLiteral("Amina Berrada"));
    EXPECT_EQ(text("SELECT nom_utilisateur FROM UTILISATEURS"), QStringLiteral("directrice"));
    EXPECT_EQ(text("SELECT langue FROM UTILISATEURS"), QStringLiteral("fr"));
    const QString hash = text("SELECT mot_de_passe_hash FROM UTILISATEURS");
    // The hash begins with its method and its iteration count, here 600000.
    EXPECT_TRUE(hash.startsWith(QStringLiteral("pbkdf2_sha256$600000$"))) << hash.toStdString();
    // Blanks in a password are part of it.
    EXPECT_TRUE(services::security::verify_password(QStringLiteral(" mot de passe "), hash));
    EXPECT_FALSE(services::security::verify_password(QStringLiteral("mot de passe"), hash));

    EXPECT_EQ(setting("centre.nom"), QStringLiteral("Centre Nour"));
    EXPECT_EQ(setting("app.langue"), QStringLiteral("fr"));
    EXPECT_EQ(setting("app.monnaie"), QStringLiteral("MAD"));
    // The value "1" marks the currency as locked.
    EXPECT_EQ(setting("app.monnaie_fixee"), QStringLiteral("1"));

    EXPECT_EQ(count("SELECT COUNT(*) FROM JOURNAL_AUDIT"), 1);
    EXPECT_EQ(text("SELECT action || '/' || entite FROM JOURNAL_AUDIT"),
              QStringLiteral("CREATION/UTILISATEURS"));
    // The record names no author, since nobody was signed in when the first user was created.
    EXPECT_EQ(count("SELECT COUNT(*) FROM JOURNAL_AUDIT WHERE utilisateur_id IS NULL AND "
                    "COALESCE(nom_utilisateur, '') = ''"),
              1);
    // Compared as exact text, including the order of the keys and the blanks; it also shows that
    // the password is not recorded.
    EXPECT_EQ(text("SELECT details FROM JOURNAL_AUDIT"),
              QStringLiteral("{\"nom_utilisateur\": \"directrice\", \"role\": \"ADMIN\"}"));
}

TEST_F(WizardTest, ChosenLanguageAndCurrencyAreStoredAndHandedBack) {
    ScriptedPrompts prompts;
    ui::FirstRunDialog dlg;
    const auto v = first_run_view(dlg);
    // Eight characters are the shortest password accepted; the refusals below show that seven are
    // too few. The centre's name is left empty, which is allowed.
    fill(dlg, QStringLiteral("Amina Berrada"), QStringLiteral("admin"), QStringLiteral("12345678"),
         QStringLiteral("12345678"), QString());
    // The language is changed after the fields are filled in, so this also shows that turning the
    // form keeps what was typed.
    v.lang->setCurrentIndex(v.lang->findData(QStringLiteral("ar")));
    v.currency->setCurrentIndex(v.currency->findData(QStringLiteral("EUR")));
    v.create_button->click();

    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.language, QStringLiteral("ar"));
    EXPECT_EQ(text("SELECT langue FROM UTILISATEURS"), QStringLiteral("ar"));
    EXPECT_EQ(setting("app.langue"), QStringLiteral("ar"));
    EXPECT_EQ(setting("app.monnaie"), QStringLiteral("EUR"));
    EXPECT_EQ(setting("app.monnaie_fixee"), QStringLiteral("1"));
    EXPECT_EQ(setting("centre.nom"), QString());
    // The chosen currency is not only stored but also in use at once, without a restart.
    EXPECT_EQ(i18n::currency::active_code(), QStringLiteral("EUR"));
}

// Choosing a language turns the form to it at once: its texts and its direction, both ways.
TEST_F(WizardTest, ChoosingALanguageTurnsTheFormToItAtOnce) {
    ui::FirstRunDialog dlg;
    const auto v = first_run_view(dlg);
    const auto* form = dlg.findChild<QFormLayout*>();
    ASSERT_NE(form, nullptr);
    // Finds a label through the field it belongs to. A field without a label gives an empty text,
    // so the comparison fails instead of following a null pointer.
    const auto label_of = [&](QWidget* field) {
        const auto* label = qobject_cast<QLabel*>(form->labelForField(field));
        return label ? label->text() : QString();
    };
    // Arabic comes first because the form opens in French: choosing French at the start would
    // change nothing and prove nothing.
    for (const char* lang : {"ar", "fr"}) {
        v.lang->setCurrentIndex(v.lang->findData(QString::fromLatin1(lang)));
        EXPECT_EQ(i18n::language(), QString::fromLatin1(lang));
        const bool rtl = QString::fromLatin1(lang) == u"ar";
        EXPECT_EQ(dlg.layoutDirection(), rtl ? Qt::RightToLeft : Qt::LeftToRight) << lang;
        // tr() is called after the switch, so the expected text is already in the chosen language.
        EXPECT_EQ(dlg.windowTitle(), i18n::tr("setup.title")) << lang;
        EXPECT_EQ(v.create_button->text(), i18n::tr("setup.create")) << lang;
        EXPECT_EQ(label_of(v.full_name), i18n::tr("users.full_name")) << lang;
        EXPECT_EQ(label_of(v.currency), i18n::tr("currency.choose")) << lang;
        EXPECT_EQ(dlg.findChild<QLabel*>(QStringLiteral("Muted"))->text(),
                  i18n::tr("currency.first_use_note"));
    }
    // Written out in full because the checks in the loop compare the form with tr() itself and
    // would also pass if tr() gave the same text for both languages.
    EXPECT_EQ(v.create_button->text(), QString::fromUtf8("Créer l’administrateur")) << "French again";
}

struct Refusal {
    const char* name;
    QString full, user, pw1, pw2;
    QString message;
    // Null where the case makes no statement about the focus.
    const char* focus = nullptr;  // the field named by the refusal, which receives the focus
};

// A refusal stores nothing, keeps every field as typed and leaves the dialog open.
TEST_F(WizardTest, RefusalsStoreNothingAndKeepTheFields) {
    const QString too_short = i18n::tr("errors.password_too_short");
    // A required field left empty is named, as its label reads.
    const auto required = [](const char* label) {
        return i18n::tr("errors.field_required", {{QStringLiteral("field"), i18n::tr(label)}});
    };
    // Every case but the first has two equal passwords, so it gets past the comparison. The empty
    // pair is equal as well and is refused for its length, not as a missing field.
    const Refusal cases[] = {
        // The comparison comes first, even with other fields wrong.
        {"mismatch", QString(), QString(), QStringLiteral("secret-12"), QStringLiteral("secret-13"),
         i18n::tr("errors.password_mismatch")},
        {"seven_characters", QStringLiteral("Amina"), QStringLiteral("admin"), QStringLiteral("1234567"),
         QStringLiteral("1234567"), too_short},
        {"empty_password", QStringLiteral("Amina"), QStringLiteral("admin"), QString(), QString(), too_short},
        {"blank_full_name", QStringLiteral("   "), QStringLiteral("admin"), QStringLiteral("12345678"),
         QStringLiteral("12345678"), required("users.full_name"), "setup_full_name"},
        {"empty_user_name", QStringLiteral("Amina"), QStringLiteral("  "), QStringLiteral("12345678"),
         QStringLiteral("12345678"), required("users.username"), "setup_username"},
        // Both empty: the first in the form is named.
        {"both_empty", QString(), QString(), QStringLiteral("12345678"), QStringLiteral("12345678"),
         required("users.full_name"), "setup_full_name"},
    };
    // All cases share one database, so the counts of 0 hold only if every earlier case stored
    // nothing either.
    for (const auto& c : cases) {
        ScriptedPrompts prompts;
        ui::FirstRunDialog dlg;
        const auto v = first_run_view(dlg);
        // A currency other than the default is chosen, so a refusal that applied it too early
        // would show: the active code must still be MAD.
        v.currency->setCurrentIndex(v.currency->findData(QStringLiteral("USD")));
        fill(dlg, c.full, c.user, c.pw1, c.pw2);
        v.create_button->click();
        EXPECT_EQ(prompts.texts(PromptKind::Warn), QStringList{c.message}) << c.name;
        if (c.focus) {
            // focusWidget() names the child that last received the focus within the dialog, even
            // though this dialog is never shown.
            EXPECT_EQ(dlg.focusWidget() ? dlg.focusWidget()->objectName() : QString(),
                      QString::fromLatin1(c.focus))
                << c.name;
        }
        EXPECT_NE(dlg.result(), QDialog::Accepted) << c.name;
        EXPECT_FALSE(dlg.actor) << c.name;
        // Unlike the login dialog, the wizard keeps the passwords after a refusal.
        EXPECT_EQ(v.pw1->text(), c.pw1) << c.name;
        EXPECT_EQ(v.pw2->text(), c.pw2) << c.name;
        EXPECT_EQ(v.full_name->text(), c.full) << c.name;
        EXPECT_EQ(count("SELECT COUNT(*) FROM UTILISATEURS"), 0) << c.name;
        EXPECT_EQ(count("SELECT COUNT(*) FROM JOURNAL_AUDIT"), 0) << c.name;
        EXPECT_NE(setting("app.monnaie_fixee"), QStringLiteral("1")) << c.name;
        EXPECT_NE(setting("centre.nom"), QStringLiteral("Centre Nour")) << c.name;
        EXPECT_EQ(i18n::currency::active_code(), QStringLiteral("MAD")) << c.name;
    }
}

// Another instance created a user meanwhile: the wizard may not create a second one.
TEST_F(WizardTest, RefusedWhenAUserAppearedMeanwhile) {
    // The dialog is built while there are still no users, and the other user is added afterwards.
    // A check made only at opening would miss it, so creation has to look again.
    ui::FirstRunDialog dlg;
    const auto v = first_run_view(dlg);
    add_user(QStringLiteral("autre"), QStringLiteral("12345678"));
    ScriptedPrompts prompts;
    fill(dlg, QStringLiteral("Amina"), QStringLiteral("admin"), QStringLiteral("12345678"),
         QStringLiteral("12345678"));
    v.create_button->click();
    // The refusal reads as a missing permission to manage users, the same right the first
    // administrator is given.
    EXPECT_EQ(prompts.texts(PromptKind::Warn),
              QStringList{i18n::tr("errors.permission_denied",
                                   {{QStringLiteral("permission"), QStringLiteral("utilisateurs.gerer")}})});
    // The one user is "autre", added above; the wizard added none.
    EXPECT_EQ(count("SELECT COUNT(*) FROM UTILISATEURS"), 1);
    EXPECT_FALSE(dlg.actor);
}

}  // namespace
}  // namespace darsova::testing
