/*
 * Drives the login dialog against a test database and checks its result, its actor, the warnings
 * shown, the audit rows and the account's failure count. An attempt starts on the window's thread,
 * derives the key on another one and is applied back from the event loop. Most tests wait for that
 * with wait_for_check; those that look at the time in between hold the derivation with
 * DerivationGate and run the event loop themselves. The fixture stores one account, amina, whose
 * row several counts rely on.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "darsova/foundation/clock.h"
#include "darsova/i18n/translation.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/login_dialog.h"
#include "shell_support.h"
#include "support/screens/window_view.h"

namespace darsova::testing {
namespace {

using ui::components::PromptKind;
using ui::components::ScriptedPrompts;

// Holds every key derivation at its start until opened, and notes the thread and the count of
// each: the dialog can then be looked at while its password is being checked.
class DerivationGate {
  public:
    DerivationGate() {
        // The observer runs on the thread that derives and uses this object, so the gate must
        // outlive each derivation it holds.
        services::security::set_key_derivation_observer_for_tests([this](int iterations) {
            std::unique_lock lock(mutex_);
            threads_.push_back(QThread::currentThread());
            counts_.push_back(iterations);
            // The entry is noted and announced before the wait, so wait_entered sees a derivation
            // that is still held. The wait gives up the mutex, which lets open() and the getters
            // in.
            changed_.notify_all();
            changed_.wait(lock, [this] { return open_; });
        });
    }
    ~DerivationGate() {
        // Opened first, so that a derivation still held can go on; only then is the observer
        // removed.
        open();
        services::security::set_key_derivation_observer_for_tests(nullptr);
    }
    void open() {
        const std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    // Until a derivation has begun (false after two seconds).
    bool wait_entered() {
        std::unique_lock lock(mutex_);
        // Stays true once a first derivation was noted, so it cannot wait for a second one on the
        // same gate.
        return changed_.wait_for(lock, std::chrono::seconds(2), [this] { return !threads_.empty(); });
    }
    std::vector<QThread*> threads() {
        // A copy is returned under the lock, as a derivation may be adding to the list meanwhile.
        const std::lock_guard lock(mutex_);
        return threads_;
    }
    std::vector<int> counts() {
        const std::lock_guard lock(mutex_);
        return counts_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    // Never set back to false: a gate opened before the attempt holds nothing and only records.
    bool open_ = false;
    std::vector<QThread*> threads_;
    std::vector<int> counts_;
};

// Runs the event loop until the dialog's check has been applied (at most two seconds).
void settle_check(const ui::LoginDialog& dlg) {
    // The steady clock is not moved by a FixedClock in the test. After a timeout this returns
    // without a word, and the caller's expectations fail instead.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (dlg.checking() && std::chrono::steady_clock::now() < deadline) settle();
}

class LoginDialogTest : public ShellDatabaseTest {
  protected:
    void SetUp() override {
        // The base sets up the database first; the account is then written into it.
        ShellDatabaseTest::SetUp();
        user_id = add_user(QStringLiteral("amina"), QStringLiteral("bonjour-123"));
    }
    // Types the credentials, presses the button once and lets the check finish.
    static void attempt(ui::LoginDialog& dlg, const QString& user, const QString& password) {
        sign_in(dlg, user, password);
        dlg.wait_for_check();
    }
    long long audits(const char* action) {
        // The action goes into the SQL as it stands, so it must be a plain code without quotes.
        return count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_AUDIT WHERE action = '%1'")
                         .arg(QString::fromLatin1(action)));
    }
    std::int64_t user_id = 0;
    // Translated when the fixture is built, so it keeps the language in force at that moment.
    const QString invalid = i18n::tr("errors.invalid_credentials");
};

TEST_F(LoginDialogTest, HeadingIsTheCentreNameOrTheApplicationName) {
    // The temporary dialog lives until the end of the full expression, long enough for its heading
    // to be read.
    EXPECT_EQ(login_view(ui::LoginDialog()).heading->text(), i18n::tr("app.name"));
    EXPECT_EQ(login_view(ui::LoginDialog(QStringLiteral("Centre Nour"))).heading->text(),
              QStringLiteral("Centre Nour"));
}

TEST_F(LoginDialogTest, SignsInWithTheUserNameTrimmedAndCommitsTheLogin) {
    ScriptedPrompts prompts;
    ui::LoginDialog dlg;
    // The blanks around the name are dropped; the password gets no such trimming, as the next test
    // shows.
    attempt(dlg, QStringLiteral("  amina "), QStringLiteral("bonjour-123"));
    EXPECT_EQ(prompts.calls().size(), 0u);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    ASSERT_TRUE(dlg.actor);
    EXPECT_EQ(dlg.actor->id, user_id);
    EXPECT_EQ(dlg.actor->username, QStringLiteral("amina"));
    EXPECT_EQ(dlg.actor->role_code, QStringLiteral("ADMIN"));
    EXPECT_EQ(audits("CONNEXION"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM UTILISATEURS WHERE derniere_connexion IS NOT NULL"), 1);
}

TEST_F(LoginDialogTest, RefusalsShowOneMessageClearOnlyThePasswordAndStayOpen) {
    struct Case {
        const char* name;
        QString user, password;
    };
    // All three get the same text, so the answer does not tell whether the name exists. Only two
    // of the failures fall on amina, well below the five that lock an account.
    const Case cases[] = {
        {"unknown_user", QStringLiteral("inconnu"), QStringLiteral("bonjour-123")},
        {"wrong_password", QStringLiteral("amina"), QStringLiteral("bonsoir-123")},
        {"extra_blank_in_password", QStringLiteral("amina"), QStringLiteral("bonjour-123 ")},
    };
    for (const auto& c : cases) {
        ScriptedPrompts prompts;
        ui::LoginDialog dlg;
        attempt(dlg, c.user, c.password);
        EXPECT_EQ(prompts.texts(PromptKind::Warn), QStringList{invalid}) << c.name;
        EXPECT_NE(dlg.result(), QDialog::Accepted) << c.name;
        EXPECT_FALSE(dlg.actor) << c.name;
        EXPECT_EQ(login_view(dlg).username->text(), c.user) << c.name;
        EXPECT_TRUE(login_view(dlg).password->text().isEmpty()) << c.name;
    }
    // One row for each case, the unknown name included.
    EXPECT_EQ(audits("CONNEXION_ECHEC"), 3);
}

// Typing the password into the name field is a common slip: the journal must not keep it.
TEST_F(LoginDialogTest, APasswordTypedAsTheNameIsNotJournalled) {
    ScriptedPrompts prompts;
    ui::LoginDialog dlg;
    // The empty password does not stop the attempt: it is refused and journalled like any other
    // failure.
    attempt(dlg, QStringLiteral("bonjour-123"), QString());
    EXPECT_EQ(prompts.texts(PromptKind::Warn), QStringList{invalid});
    EXPECT_EQ(audits("CONNEXION_ECHEC"), 1);
    // Looks in both the name and the details column, and for a part of the password as well as the
    // whole.
    EXPECT_EQ(count("SELECT COUNT(*) FROM JOURNAL_AUDIT WHERE details LIKE '%bonjour%' "
                    "OR nom_utilisateur LIKE '%bonjour%'"),
              0);
}

// Five wrong passwords lock the account for 15 minutes, whatever is typed next; the first correct
// login after that works and clears the count.
TEST_F(LoginDialogTest, FiveFailuresLockTheAccountForFifteenMinutes) {
    clock::FixedClock clock(QDateTime(QDate(2024, 10, 7), QTime(9, 0)));
    ScriptedPrompts prompts;
    ui::LoginDialog dlg;
    // The fifth failure still shows the ordinary refusal; the lock shows from the next attempt on.
    for (int i = 0; i < 5; ++i) attempt(dlg, QStringLiteral("amina"), QStringLiteral("faux-mot-de-passe"));
    // The message gives the length of the lock, not the time left: it says 15 minutes with one
    // second to go.
    const QString locked = i18n::tr("errors.account_locked", {{QStringLiteral("minutes"), 15}});

    // 09:14:59, one second before the lock set at 09:00:00 ends. Even the right password is
    // refused.
    clock.advance_secs(14 * 60 + 59);
    attempt(dlg, QStringLiteral("amina"), QStringLiteral("bonjour-123"));
    EXPECT_EQ(prompts.texts(PromptKind::Warn),
              (QStringList{invalid, invalid, invalid, invalid, invalid, locked}));
    EXPECT_FALSE(dlg.actor);

    // At 09:15:00 exactly the lock is over, so the refused attempt a second earlier did not extend
    // it.
    clock.advance_secs(1);
    attempt(dlg, QStringLiteral("amina"), QStringLiteral("bonjour-123"));
    EXPECT_EQ(prompts.count(PromptKind::Warn), 6);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    ASSERT_TRUE(dlg.actor);
    // The attempt during the lock is journalled as CONNEXION_BLOQUEE and does not add a sixth
    // failure.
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
    // With a wrong password the answer is the ordinary refusal, so that only someone who knows the
    // password learns that the account is disabled.
    attempt(dlg, QStringLiteral("amina"), QStringLiteral("mauvais-123"));
    attempt(dlg, QStringLiteral("amina"), QStringLiteral("bonjour-123"));
    EXPECT_EQ(prompts.texts(PromptKind::Warn), (QStringList{invalid, i18n::tr("errors.user_disabled")}));
    EXPECT_FALSE(dlg.actor);
    // Only the wrong password counts as a failure; the refusal of the disabled account adds no
    // such row and no login.
    EXPECT_EQ(audits("CONNEXION_ECHEC"), 1);
    EXPECT_EQ(audits("CONNEXION"), 0);
}

// Sends the key straight to the widget, whatever has the focus. A key the widget does not accept
// goes up to its parents, which is how Escape sent to the name field closes the dialog.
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
        {"enter_in_password", [](ui::LoginDialog& d) { press(login_view(d).password, Qt::Key_Return); }},
        {"keypad_enter_in_password",
         [](ui::LoginDialog& d) { press(login_view(d).password, Qt::Key_Enter); }},
        {"enter_in_user_name", [](ui::LoginDialog& d) { press(login_view(d).username, Qt::Key_Return); }},
        {"button", [](ui::LoginDialog& d) { login_view(d).submit->click(); }},
    };
    // Failures add up over the cases on one account, 1 to 4. Two more cases would take the last
    // one past the fifth failure, where the lock changes the message and the count.
    long long expected_failures = 0;
    for (const auto& c : cases) {
        ScriptedPrompts prompts;
        ui::LoginDialog dlg;
        dlg.show();
        login_view(dlg).username->setText(QStringLiteral("amina"));
        login_view(dlg).password->setText(QStringLiteral("faux-mot-de-passe"));
        c.press_once(dlg);
        // Runs what the press may have queued, so that a second attempt started that way would be
        // counted too.
        settle();
        dlg.wait_for_check();
        EXPECT_EQ(prompts.count(PromptKind::Warn), 1) << c.name;
        EXPECT_EQ(audits("CONNEXION_ECHEC"), ++expected_failures) << c.name;
        EXPECT_EQ(count("SELECT tentatives_echec FROM UTILISATEURS"), expected_failures) << c.name;
    }
}

TEST_F(LoginDialogTest, EnterWithTheRightPasswordSignsInOnce) {
    ScriptedPrompts prompts;
    ui::LoginDialog dlg;
    dlg.show();
    login_view(dlg).username->setText(QStringLiteral("amina"));
    login_view(dlg).password->setText(QStringLiteral("bonjour-123"));
    press(login_view(dlg).password, Qt::Key_Return);
    settle();
    dlg.wait_for_check();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(dlg.actor);
    // A press handled both by the field and by the default button would leave two rows.
    EXPECT_EQ(audits("CONNEXION"), 1);
}

// The derivation runs on a thread of its own: the window's event loop goes on meanwhile, the button
// says that the password is being checked, and nothing starts a second attempt. Its outcome is then
// applied from the event loop.
TEST_F(LoginDialogTest, ThePasswordIsCheckedOffTheWindowThreadWhileTheDialogSaysSo) {
    ScriptedPrompts prompts;
    DerivationGate gate;
    ui::LoginDialog dlg;
    dlg.show();
    sign_in(dlg, QStringLiteral("amina"), QStringLiteral("bonjour-123"));
    // Were the key derived on the window's thread, sign_in would not have returned: that thread
    // would be waiting at the closed gate.
    ASSERT_TRUE(gate.wait_entered());
    const auto v = login_view(dlg);

    bool ticked = false;
    // Fires only if the event loop runs, so it shows that the window is not blocked.
    QTimer::singleShot(0, &dlg, [&] { ticked = true; });
    settle();
    EXPECT_TRUE(ticked);
    EXPECT_TRUE(dlg.checking());
    EXPECT_EQ(v.submit->text(), i18n::tr("login.checking"));
    EXPECT_FALSE(v.submit->isEnabled());
    EXPECT_FALSE(v.username->isEnabled());
    EXPECT_FALSE(v.password->isEnabled());
    // Three ways to start again, by key, by click and by direct call; none may begin a second
    // check.
    press(v.password, Qt::Key_Return);
    v.submit->click();
    dlg._login();
    settle();
    EXPECT_FALSE(dlg.actor);
    EXPECT_EQ(audits("CONNEXION"), 0);

    gate.open();
    // The event loop alone brings the outcome in; wait_for_check is left out on purpose here.
    settle_check(dlg);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    ASSERT_TRUE(dlg.actor);
    EXPECT_EQ(dlg.actor->id, user_id);
    EXPECT_EQ(audits("CONNEXION"), 1);
    // One derivation in all, so the three tries made during the check started none.
    ASSERT_EQ(gate.threads().size(), 1u);
    EXPECT_NE(gate.threads()[0], dlg.thread());
    EXPECT_EQ(v.submit->text(), i18n::tr("login.submit"));
    EXPECT_TRUE(v.submit->isEnabled());
    EXPECT_TRUE(v.password->isEnabled());
    EXPECT_EQ(prompts.calls().size(), 0u);
}

// An unknown name, a wrong password and a locked account cost one derivation each, at the stored
// count and off the window's thread, like the right password: the answer's delay tells nothing.
TEST_F(LoginDialogTest, EveryRefusalCostsOneDerivationAtTheStoredCount) {
    // Locks every account, so it must run before yassine is added: only amina is to be locked.
    write([](db::Session& s) {
        s.exec("UPDATE UTILISATEURS SET bloque_jusqua = '2999-01-01 00:00:00.000000'");
    });
    add_user(QStringLiteral("yassine"), QStringLiteral("bonjour-456"));
    const int stored = services::security::hash_iterations();
    struct Case {
        const char* name;
        QString user, password, refusal;
    };
    const Case cases[] = {
        {"unknown_user", QStringLiteral("inconnu"), QStringLiteral("bonjour-456"), invalid},
        {"wrong_password", QStringLiteral("yassine"), QStringLiteral("bonsoir-456"), invalid},
        {"locked_account", QStringLiteral("amina"), QStringLiteral("bonjour-123"),
         i18n::tr("errors.account_locked", {{QStringLiteral("minutes"), 15}})},
    };
    for (const auto& c : cases) {
        ScriptedPrompts prompts;
        DerivationGate gate;
        // Opened before the attempt: it lets the derivation through and only records it. A new
        // gate for each case starts from empty lists.
        gate.open();
        ui::LoginDialog dlg;
        dlg.show();
        sign_in(dlg, c.user, c.password);
        settle_check(dlg);
        // Compares number and cost together: a skipped derivation, a second one or another
        // iteration count would fail.
        EXPECT_EQ(gate.counts(), std::vector<int>{stored}) << c.name;
        ASSERT_EQ(gate.threads().size(), 1u) << c.name;
        EXPECT_NE(gate.threads()[0], dlg.thread()) << c.name;
        EXPECT_EQ(prompts.texts(PromptKind::Warn).size(), 1) << c.name;
        EXPECT_FALSE(dlg.actor) << c.name;
    }
}

// Closing the dialog while the password is checked closes it at once and drops the attempt:
// nothing is journalled, counted or shown, whether the check ends before the dialog goes or the
// dialog goes first (its destructor waits for the derivation).
TEST_F(LoginDialogTest, ClosingDuringTheCheckDropsTheAttempt) {
    struct Case {
        const char* name;
        QString password;
        bool destroyed_first;
    };
    const Case cases[] = {
        {"right_password_check_ends_first", QStringLiteral("bonjour-123"), false},
        {"wrong_password_check_ends_first", QStringLiteral("bonsoir-123"), false},
        {"right_password_dialog_goes_first", QStringLiteral("bonjour-123"), true},
    };
    for (const auto& c : cases) {
        ScriptedPrompts prompts;
        DerivationGate gate;
        // Held by pointer, so that the dialog can be destroyed in the middle of the check.
        auto dlg = std::make_unique<ui::LoginDialog>();
        dlg->show();
        sign_in(*dlg, QStringLiteral("amina"), c.password);
        ASSERT_TRUE(gate.wait_entered()) << c.name;
        press(login_view(*dlg).username, Qt::Key_Escape);
        EXPECT_FALSE(dlg->isVisible()) << c.name;
        EXPECT_EQ(dlg->result(), QDialog::Rejected) << c.name;
        // False at once, although the derivation is still held at the gate.
        EXPECT_FALSE(dlg->checking()) << c.name;
        if (c.destroyed_first) {
            // The reset below blocks this thread until the derivation ends, so another thread has
            // to open the gate. The 50 ms give the destructor time to start waiting.
            std::thread opener([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                gate.open();
            });
            dlg.reset();
            opener.join();
        } else {
            gate.open();
            // checking() is already false and cannot tell when the derivation ends, so the event
            // loop runs for about 100 ms to let a late outcome arrive.
            for (int i = 0; i < 20; ++i) {
                settle();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            EXPECT_FALSE(dlg->actor) << c.name;
            EXPECT_EQ(dlg->result(), QDialog::Rejected) << c.name;
            dlg.reset();
        }
        // Anything still queued for the destroyed dialog would be delivered here.
        settle();
        EXPECT_EQ(prompts.calls().size(), 0u) << c.name;
        EXPECT_EQ(audits("CONNEXION") + audits("CONNEXION_ECHEC"), 0) << c.name;
        // The wrong password of the second case must not count towards the lock either.
        EXPECT_EQ(count("SELECT tentatives_echec FROM UTILISATEURS"), 0) << c.name;
        EXPECT_EQ(count("SELECT COUNT(*) FROM UTILISATEURS WHERE derniere_connexion IS NOT NULL"), 0)
            << c.name;
    }
}

TEST_F(LoginDialogTest, EscapeRejectsWithoutActor) {
    ui::LoginDialog dlg;
    dlg.show();
    press(login_view(dlg).username, Qt::Key_Escape);
    settle();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    // Rejected is also the result of a dialog not yet finished, so the visibility is what shows
    // that it closed.
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_FALSE(dlg.actor);
}

}  // namespace
}  // namespace darsova::testing
