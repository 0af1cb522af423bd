/*
 * Drives the login dialog against a test database that holds one administrator, amina. Each test
 * fills in the fields, submits by click or by synthesized key presses, and then compares what the
 * dialog hands back (its result and its actor) with the warnings recorded by ScriptedPrompts and
 * with the rows left in UTILISATEURS and JOURNAL_AUDIT. A ScriptedPrompts object has to exist
 * before the attempt whose messages are checked. Failed attempts add up on the stored account, so
 * within one test the order and number of attempts matter.
 */
#include "darsova/ui/login_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

#include "darsova/foundation/clock.h"
#include "darsova/i18n/translation.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "shell_support.h"

namespace darsova::testing {
namespace {

using ui::components::PromptKind;
using ui::components::ScriptedPrompts;

class LoginDialogTest : public ShellDatabaseTest {
  protected:
    void SetUp() override {
        ShellDatabaseTest::SetUp();
        // The role comes from add_user's default, ADMIN, which the sign-in test expects back in
        // role_code.
        user_id = add_user(QStringLiteral("amina"), QStringLiteral("bonjour-123"));
    }
    // Types the credentials and presses the button once.
    static void attempt(ui::LoginDialog& dlg, const QString& user, const QString& password) {
        dlg.username->setText(user);
        dlg.password->setText(password);
        // click() runs the connected slots before it returns, so callers can check the outcome on
        // the next line without running the event loop.
        dlg.submit->click();
    }
    // The action is pasted into the SQL text, so pass plain codes without quotes.
    long long audits(const char* action) {
        return count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_AUDIT WHERE action = '%1'")
                         .arg(QString::fromLatin1(action)));
    }
    std::int64_t user_id = 0;
    // Translated when the fixture object is built, once per test. This relies on the global
    // environment having set the catalogue and on every test that changes the language putting
    // French back.
    const QString invalid = i18n::tr("errors.invalid_credentials");
};

TEST_F(LoginDialogTest, HeadingIsTheCentreNameOrTheApplicationName) {
    EXPECT_EQ(ui::LoginDialog().heading->text(), i18n::tr("app.name"));
    EXPECT_EQ(ui::LoginDialog(QStringLiteral("Centre Nour")).heading->text(), QStringLiteral("Centre Nour"));
}

TEST_F(LoginDialogTest, SignsInWithTheUserNameTrimmedAndCommitsTheLogin) {
    ScriptedPrompts prompts;
    ui::LoginDialog dlg;
    attempt(dlg, QStringLiteral("  amina "), QStringLiteral("bonjour-123"));
    EXPECT_EQ(prompts.calls().size(), 0u);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    ASSERT_TRUE(dlg.actor);
    EXPECT_EQ(dlg.actor->id, user_id);
    EXPECT_EQ(dlg.actor->username, QStringLiteral("amina"));
    EXPECT_EQ(dlg.actor->role_code, QStringLiteral("ADMIN"));
    EXPECT_EQ(audits("CONNEXION"), 1);
    // Read back from the database rather than from the dialog, so a login whose time was not
    // stored fails here.
    EXPECT_EQ(count("SELECT COUNT(*) FROM UTILISATEURS WHERE derniere_connexion IS NOT NULL"), 1);
}

TEST_F(LoginDialogTest, RefusalsShowOneMessageClearOnlyThePasswordAndStayOpen) {
    struct Case {
        const char* name;
        QString user, password;
    };
    // The user name is trimmed but the password is compared as typed: "bonjour-123 " with its
    // final blank is a wrong password.
    const Case cases[] = {
        {"unknown_user", QStringLiteral("inconnu"), QStringLiteral("bonjour-123")},
        {"wrong_password", QStringLiteral("amina"), QStringLiteral("bonsoir-123")},
        {"extra_blank_in_password", QStringLiteral("amina"), QStringLiteral("bonjour-123 ")},
    };
    // Each case gets a new dialog but the same database. Only two of the three count against
    // amina, which stays below the five that lock the account.
    for (const auto& c : cases) {
        ScriptedPrompts prompts;
        ui::LoginDialog dlg;
        attempt(dlg, c.user, c.password);
        EXPECT_EQ(prompts.texts(PromptKind::Warn), QStringList{invalid}) << c.name;
        EXPECT_NE(dlg.result(), QDialog::Accepted) << c.name;
        EXPECT_FALSE(dlg.actor) << c.name;
        EXPECT_EQ(dlg.username->text(), c.user) << c.name;
        EXPECT_TRUE(dlg.password->text().isEmpty()) << c.name;
    }
    // One row per case, the unknown user included: an attempt that matches no account is
    // journalled too.
    EXPECT_EQ(audits("CONNEXION_ECHEC"), 3);
}

// Typing the password into the name field is a common slip: the journal must not keep it.
TEST_F(LoginDialogTest, APasswordTypedAsTheNameIsNotJournalled) {
    ScriptedPrompts prompts;
    ui::LoginDialog dlg;
    attempt(dlg, QStringLiteral("bonjour-123"), QString());
    EXPECT_EQ(prompts.texts(PromptKind::Warn), QStringList{invalid});
    EXPECT_EQ(audits("CONNEXION_ECHEC"), 1);
    // Both columns are searched, because the typed name could end up in the record's details as
    // well as in its user name.
    EXPECT_EQ(count("SELECT COUNT(*) FROM JOURNAL_AUDIT WHERE details LIKE '%bonjour%' "
                    "OR nom_utilisateur LIKE '%bonjour%'"),
              0);
}

// Five wrong passwords lock the account for 15 minutes, whatever is typed next; the first correct
// login after that works and clears the count.
TEST_F(LoginDialogTest, FiveFailuresLockTheAccountForFifteenMinutes) {
    // Time now moves only through advance_secs: the five failures all happen at 09:00:00, so the
    // lock ends at 09:15:00.
    clock::FixedClock clock(QDateTime(QDate(2024, 10, 7), QTime(9, 0)));
    ScriptedPrompts prompts;
    ui::LoginDialog dlg;
    for (int i = 0; i < 5; ++i) attempt(dlg, QStringLiteral("amina"), QStringLiteral("faux-mot-de-passe"));
    // The message says 15 minutes although one second is left when it appears: it names the length
    // of the lock, not the time remaining.
    const QString locked = i18n::tr("errors.account_locked", {{QStringLiteral("minutes"), 15}});

    // 14 * 60 + 59 = 899 seconds, so it is 09:14:59, the last second of the lock, and even the
    // right password is refused.
    clock.advance_secs(14 * 60 + 59);
    attempt(dlg, QStringLiteral("amina"), QStringLiteral("bonjour-123"));
    EXPECT_EQ(prompts.texts(PromptKind::Warn),
              (QStringList{invalid, invalid, invalid, invalid, invalid, locked}));
    EXPECT_FALSE(dlg.actor);

    // Now 900 seconds have passed. At 09:15:00 exactly the account is open again, so the end of
    // the lock is not part of it.
    clock.advance_secs(1);
    attempt(dlg, QStringLiteral("amina"), QStringLiteral("bonjour-123"));
    EXPECT_EQ(prompts.count(PromptKind::Warn), 6);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    ASSERT_TRUE(dlg.actor);
    // The attempt made during the lock is journalled as CONNEXION_BLOQUEE, so the failures stay at
    // 5.
    EXPECT_EQ(audits("CONNEXION_ECHEC"), 5);
    EXPECT_EQ(audits("CONNEXION_BLOQUEE"), 1);
    EXPECT_EQ(audits("CONNEXION"), 1);
    EXPECT_EQ(count("SELECT tentatives_echec FROM UTILISATEURS"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM UTILISATEURS WHERE bloque_jusqua IS NULL"), 1);
}

TEST_F(LoginDialogTest, DisabledAccountIsRefusedOnlyWithTheRightPassword) {
    write([](db::Session& s) { s.exec("UPDATE UTILISATEURS SET actif = 0"); });
    ScriptedPrompts prompts;
    ui::LoginDialog dlg;
    // The order shows the rule: a wrong password gets the ordinary message, and only someone who
    // knows the password learns that the account is disabled.
    attempt(dlg, QStringLiteral("amina"), QStringLiteral("mauvais-123"));
    attempt(dlg, QStringLiteral("amina"), QStringLiteral("bonjour-123"));
    EXPECT_EQ(prompts.texts(PromptKind::Warn), (QStringList{invalid, i18n::tr("errors.user_disabled")}));
    EXPECT_FALSE(dlg.actor);
    EXPECT_EQ(audits("CONNEXION_ECHEC"), 1);
    EXPECT_EQ(audits("CONNEXION"), 0);
}

// sendEvent delivers straight to the target, whatever has the focus. A line edit leaves Enter
// unaccepted, so the key travels on to the dialog and its default button; a form that also submits
// on returnPressed would then make two attempts.
void press(QWidget* target, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

// One press of Enter, wherever the focus is, or one click makes exactly one attempt: every attempt
// counts towards the lock.
TEST_F(LoginDialogTest, OnePressMakesExactlyOneAttempt) {
    struct Case {
        const char* name;
        std::function<void(ui::LoginDialog&)> press_once;
    };
    const Case cases[] = {
        {"enter_in_password", [](ui::LoginDialog& d) { press(d.password, Qt::Key_Return); }},
        {"keypad_enter_in_password", [](ui::LoginDialog& d) { press(d.password, Qt::Key_Enter); }},
        {"enter_in_user_name", [](ui::LoginDialog& d) { press(d.username, Qt::Key_Return); }},
        {"button", [](ui::LoginDialog& d) { d.submit->click(); }},
    };
    // The four cases fail on the same account, so the expected count runs 1, 2, 3, 4 and stays
    // below the lock. One attempt too many in a case would also upset the cases after it.
    long long expected_failures = 0;
    for (const auto& c : cases) {
        ScriptedPrompts prompts;
        ui::LoginDialog dlg;
        // QDialog clicks its default button on Enter only if that button is visible, so the dialog
        // must be shown.
        dlg.show();
        dlg.username->setText(QStringLiteral("amina"));
        dlg.password->setText(QStringLiteral("faux-mot-de-passe"));
        c.press_once(dlg);
        // Lets queued events run first, so that a second attempt posted for later is counted too.
        settle();
        EXPECT_EQ(prompts.count(PromptKind::Warn), 1) << c.name;
        EXPECT_EQ(audits("CONNEXION_ECHEC"), ++expected_failures) << c.name;
        EXPECT_EQ(count("SELECT tentatives_echec FROM UTILISATEURS"), expected_failures) << c.name;
    }
}

TEST_F(LoginDialogTest, EnterWithTheRightPasswordSignsInOnce) {
    ScriptedPrompts prompts;
    ui::LoginDialog dlg;
    dlg.show();
    dlg.username->setText(QStringLiteral("amina"));
    dlg.password->setText(QStringLiteral("bonjour-123"));
    press(dlg.password, Qt::Key_Return);
    settle();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(dlg.actor);
    EXPECT_EQ(audits("CONNEXION"), 1);
}

TEST_F(LoginDialogTest, EscapeRejectsWithoutActor) {
    ui::LoginDialog dlg;
    dlg.show();
    press(dlg.username, Qt::Key_Escape);
    settle();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    // Rejected is also the result a new dialog starts with, so only the hidden window proves that
    // Escape closed it.
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_FALSE(dlg.actor);
}

}  // namespace
}  // namespace darsova::testing
