// Login with the failure counter, the 15-minute lock and the journal of sign-ins.
#include <gtest/gtest.h>

#include <functional>

#include "darsova/foundation/clock.h"
#include "test_security_fixture.h"

namespace darsova::testing {
namespace {

using darsova::BusinessError;
using services::security::authenticate;
using services::security::check_password;
using services::security::CredentialOutcome;
using services::security::has_any_user;
using services::security::read_login;
using services::security::record_login;

// Each test starts with one account, karim, and a clock that moves only when the test advances it.
// wrong() and right() go through authenticate as a whole. Tests that need something to happen
// between its steps call read_login, check_password and record_login themselves.
class Login : public AccessTest {
  protected:
    void SetUp() override {
        AccessTest::SetUp();
        // Time stands still at 9:00 until advance_secs is called, which is what lets the tests
        // compare stored times with clock::now() for equality.
        clock_ = std::make_unique<clock::FixedClock>(QDateTime(QDate(2025, 3, 10), QTime(9, 0)));
        user_id = make_user(QStringLiteral("karim"), QStringLiteral("SECRETARIAT"),
                            QStringLiteral("bon-mot-de-passe"));
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp. Left to the member's own destructor, the fixed
        // clock would outlive AccessTest::TearDown.
        clock_.reset();
        AccessTest::TearDown();
    }

    // One login as the login dialog runs it; returns the error key, or the empty text on success.
    QString attempt(const QString& name, const QString& password) {
        // Only a BusinessError becomes a key. Another exception leaves the helper and fails the
        // test, so it cannot pass for a refusal.
        try {
            authenticate(name, password);
            return {};
        } catch (const BusinessError& e) {
            return e.key();
        }
    }
    QString wrong() { return attempt(QStringLiteral("karim"), QStringLiteral("mauvais-mot")); }
    QString right() { return attempt(QStringLiteral("karim"), QStringLiteral("bon-mot-de-passe")); }

    std::unique_ptr<clock::FixedClock> clock_;
    std::int64_t user_id = 0;
};

TEST_F(Login, SuccessGivesTheActorAndRecordsTheLogin) {
    // The spaces and the tab around the name are part of the test: the account is found all the
    // same, and the actor carries the stored name "karim".
    const auto actor = authenticate(QStringLiteral("  karim \t"), QStringLiteral("bon-mot-de-passe"));
    EXPECT_EQ(actor.id, user_id);
    EXPECT_EQ(actor.username, "karim");
    EXPECT_EQ(actor.full_name, "karim Full");
    EXPECT_EQ(actor.role_code, "SECRETARIAT");
    // The number of codes the role SECRETARIAT holds in the test database; granting it one more
    // code changes this figure.
    EXPECT_EQ(actor.permissions.size(), 19u);
    EXPECT_TRUE(actor.can("finances.voir"));
    EXPECT_FALSE(actor.can("finances.encaisser"));

    const auto u = user(user_id);
    EXPECT_EQ(u.derniere_connexion, clock::now());
    const auto rows = journal(QStringLiteral("CONNEXION"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].utilisateur_id, user_id);
    EXPECT_EQ(rows[0].nom_utilisateur, "karim");
    EXPECT_EQ(rows[0].entite, "UTILISATEURS");
    EXPECT_EQ(rows[0].entite_id, QString::number(user_id));
    EXPECT_FALSE(rows[0].details.has_value());
}

// The typed text of an unknown name is not journalled: it is often a password typed into the
// name field.
TEST_F(Login, NamesAreCaseSensitiveAndUnknownNamesAreRecordedWithoutTheTypedText) {
    // The password is the right one for karim, so only the capital K can cause the refusal.
    // karim's own counter must stay at 0, since no account was matched.
    EXPECT_EQ(attempt(QStringLiteral("Karim"), QStringLiteral("bon-mot-de-passe")),
              "errors.invalid_credentials");
    EXPECT_EQ(attempt(QStringLiteral("bon-mot-de-passe"), QString()), "errors.invalid_credentials");
    EXPECT_EQ(user(user_id).tentatives_echec, 0);
    const auto rows = journal(QStringLiteral("CONNEXION_ECHEC"));
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& r : rows) {
        EXPECT_FALSE(r.entite_id.has_value());
        EXPECT_FALSE(r.utilisateur_id.has_value());
        EXPECT_FALSE(r.nom_utilisateur.has_value());
        EXPECT_EQ(r.entite, "UTILISATEURS");
        EXPECT_FALSE(r.details.has_value());
    }
    // Looks through the details of the whole journal, not just the failure rows read above, so the
    // typed text cannot slip in under another action.
    EXPECT_EQ(count("JOURNAL_AUDIT", "WHERE details LIKE '%bon-mot%'"), 0);
}

// Every attempt costs one derivation at the count of a real account, whether the name exists or
// not, and whether the account is locked or not.
TEST_F(Login, UnknownNamesCostTheSameWorkAsRealAccounts) {
    std::vector<int> derivations;
    // The observer is given the iteration count of each derivation. The length of the vector
    // therefore tells how many were run, and its values what each one cost.
    services::security::set_key_derivation_observer_for_tests([&](int n) { derivations.push_back(n); });
    struct Case {
        const char* name;
        QString username, password;
        std::vector<int> expected;
    };
    const std::vector<int> one = {TEST_HASH_ITERATIONS};
    const Case cases[] = {
        {"right password", "karim", "bon-mot-de-passe", one},
        {"wrong password", "karim", "mauvais-mot", one},
        {"unknown name", "personne", "mauvais-mot", one},
        {"empty name", "", "", one},
    };
    for (const auto& c : cases) {
        derivations.clear();
        attempt(c.username, c.password);
        EXPECT_EQ(derivations, c.expected) << c.name;
    }
    // The table has already left one failure on karim, after the right password had reset the
    // counter. The fourth call here is thus the fifth failure and locks the account, and the last
    // call already meets the lock.
    for (int i = 0; i < 5; ++i) wrong();
    derivations.clear();
    EXPECT_EQ(right(), "errors.account_locked");
    EXPECT_EQ(derivations, one);
}

// The work is that of the stored forms: a locked account's own count, and for a name that matches
// no account the count accounts are stored with, not the one new hashes would get.
TEST_F(Login, LockedAccountsAndUnknownNamesCostTheStoredCount) {
    const QString stored = QStringLiteral(
        "pbkdf2_sha256$12345$AAECAwQFBgcICQoLDA0ODw==$PztiTAXZIkW83KUyQ85pcDpxgloscQLeFxF/8oFDuMk=");
    // There is no WHERE on purpose: with every account stored at 12345, that is the only count an
    // unknown name can take from the accounts.
    write([&](db::Session& s) { s.exec("UPDATE UTILISATEURS SET mot_de_passe_hash = ?", stored); });
    // New hashes would now use 2000, so work done at the current setting instead of the stored
    // count shows up as 2000 in the vector.
    services::security::set_hash_iterations_for_tests(2000);
    std::vector<int> derivations;
    services::security::set_key_derivation_observer_for_tests([&](int n) { derivations.push_back(n); });
    const std::vector<int> one = {12345};
    // These five failures also set the lock that the first two cases below rely on.
    for (int i = 0; i < 5; ++i) {
        derivations.clear();
        EXPECT_EQ(wrong(), "errors.invalid_credentials");
        EXPECT_EQ(derivations, one);
    }
    struct Case {
        const char* name;
        QString username, password, refusal;
    };
    const Case cases[] = {
        {"locked, right password", "karim", "Secret-2024", "errors.account_locked"},
        {"locked, wrong password", "karim", "mauvais-mot", "errors.account_locked"},
        {"unknown name", "personne", "Secret-2024", "errors.invalid_credentials"},
    };
    for (const auto& c : cases) {
        derivations.clear();
        EXPECT_EQ(attempt(c.username, c.password), c.refusal) << c.name;
        EXPECT_EQ(derivations, one) << c.name;
    }
    EXPECT_EQ(user(user_id).tentatives_echec, 0);  // nothing counted during the lock
}

// The slow check runs with no transaction open: another writer can take the lock meanwhile.
TEST_F(Login, ThePasswordIsVerifiedWithoutHoldingTheWriteLock) {
    std::vector<bool> lock_free;
    // The observer is called as part of the derivation, so the lock is tried at the very moment
    // the slow work is under way.
    services::security::set_key_derivation_observer_for_tests(
        [&](int) { lock_free.push_back(write_lock_free()); });
    right();
    wrong();
    attempt(QStringLiteral("personne"), QStringLiteral("mauvais-mot"));
    // Three entries for three attempts: the unknown name goes through a derivation too, and it
    // holds no lock either.
    EXPECT_EQ(lock_free, (std::vector<bool>{true, true, true}));
}

// The recording step never commits: the caller's rollback takes its count and journal row away.
TEST_F(Login, RecordingLeavesTheTransactionToItsCaller) {
    // The read session is over once the state is returned, so check_password works from that copy
    // alone.
    const auto state = read([](db::Session& s) { return read_login(s, QStringLiteral(" karim")); });
    const auto ok = check_password(state, QStringLiteral("mauvais-mot"));
    // The result is an optional. Comparing with a filled false tells a wrong password from a check
    // that gave no answer.
    ASSERT_EQ(ok, std::optional<bool>(false));
    // A type of its own, so that no exception coming from record_login can satisfy EXPECT_THROW.
    struct Abandon {};
    EXPECT_THROW(write([&](db::Session& s) {
                     const CredentialOutcome out = record_login(s, state, ok);
                     // If this fails, ASSERT_TRUE leaves only the lambda. Abandon is then not
                     // thrown, and EXPECT_THROW reports a failure as well.
                     ASSERT_TRUE(out.refusal);
                     EXPECT_EQ(out.refusal->key(), "errors.invalid_credentials");
                     throw Abandon{};
                 }),
                 Abandon);
    EXPECT_EQ(user(user_id).tentatives_echec, 0);
    EXPECT_TRUE(journal(QStringLiteral("CONNEXION_ECHEC")).empty());
}

// An account that changed between the check and the recording is not judged on that check:
// nothing is written, and authenticate starts again on what the account is now.
TEST_F(Login, AnAccountChangedSinceTheCheckIsNotJudgedOnIt) {
    // before_read prepares the account, and between changes it after the password was checked but
    // before the result is recorded.
    struct Case {
        const char* name;
        QString username, password;
        std::function<void()> before_read, between;
        QString then_password;  // signs in on the second try
    };
    // The order of the cases matters: the first gives karim the password "autre-mot-de-passe",
    // which the second one uses.
    const Case cases[] = {
        {"new password", "karim", "bon-mot-de-passe", [] {},
         [&] {
             write([&](db::Session& s) {
                 services::security::change_password(s, admin, user_id, QStringLiteral("autre-mot-de-passe"));
             });
         },
         "autre-mot-de-passe"},
        {"lock ran out", "karim", "autre-mot-de-passe",
         [&] {
             // Five are needed because the sign-in that ends the first case put the counter back
             // to 0.
             for (int i = 0; i < 5; ++i) wrong();
             // Stops at 899 of the 900 seconds, so read_login still sees the lock. The 2 seconds
             // added afterwards make 901, and record_login finds it over.
             clock_->advance_secs(15 * 60 - 1);
         },
         [&] { clock_->advance_secs(2); }, "autre-mot-de-passe"},
        {"name taken meanwhile", "nouvelle", "son-mot-de-passe", [] {},
         [&] {
             // read_login found no account of this name; by the time of the recording there is
             // one, and its password is the very one that was typed.
             make_user(QStringLiteral("nouvelle"), QStringLiteral("PEDAGOGIE"),
                       QStringLiteral("son-mot-de-passe"));
         },
         "son-mot-de-passe"},
    };
    for (const auto& c : cases) {
        c.before_read();
        const auto state = read([&](db::Session& s) { return read_login(s, c.username); });
        const auto ok = check_password(state, c.password);
        c.between();
        // Both figures are taken after between(), so that what the change itself writes is not
        // blamed on record_login.
        const auto audits = count("JOURNAL_AUDIT");
        const auto failures = user(user_id).tentatives_echec;
        // This write commits, unlike the abandoned one in the test above, so a row or a count
        // written by record_login would show in the checks below.
        const CredentialOutcome out = write([&](db::Session& s) { return record_login(s, state, ok); });
        EXPECT_TRUE(out.stale) << c.name;
        EXPECT_FALSE(out.actor) << c.name;
        EXPECT_FALSE(out.refusal) << c.name;
        EXPECT_EQ(count("JOURNAL_AUDIT"), audits) << c.name;
        EXPECT_EQ(user(user_id).tentatives_echec, failures) << c.name;
        // A stale result does the account no harm: a new sign-in with the password valid by then
        // succeeds.
        EXPECT_EQ(attempt(c.username, c.then_password), "") << c.name;
    }
}

TEST_F(Login, FailuresSurviveTheCallersRollbackAndSuccessResetsTheCounter) {
    for (int i = 1; i <= 4; ++i) {
        // The refusal reaches the caller as an exception, yet the counter has gone up, so the
        // failure is committed before authenticate throws.
        EXPECT_EQ(wrong(), "errors.invalid_credentials");
        EXPECT_EQ(user(user_id).tentatives_echec, i);
    }
    EXPECT_EQ(journal(QStringLiteral("CONNEXION_ECHEC")).size(), 4u);
    EXPECT_EQ(journal(QStringLiteral("CONNEXION_ECHEC"))[0].entite_id, QString::number(user_id));
    // Four failures are one short of the lock, so the right password is still accepted here.
    EXPECT_EQ(right(), "");
    EXPECT_EQ(user(user_id).tentatives_echec, 0);
    EXPECT_FALSE(user(user_id).bloque_jusqua.has_value());
}

TEST_F(Login, FiveWrongPasswordsLockFor15Minutes) {
    const QDateTime start = clock::now();
    for (int i = 0; i < 4; ++i) wrong();
    EXPECT_EQ(wrong(), "errors.invalid_credentials");  // the fifth still says so, and locks
    auto u = user(user_id);
    // Setting the lock puts the counter back to 0, so five new failures are needed for another
    // one.
    EXPECT_EQ(u.tentatives_echec, 0);
    ASSERT_TRUE(u.bloque_jusqua.has_value());
    // Counted from the fifth failure: 9:00 plus 900 seconds is 9:15.
    EXPECT_EQ(*u.bloque_jusqua, start.addSecs(15 * 60));

    clock_->advance_secs(14 * 60);
    try {
        authenticate(QStringLiteral("karim"), QStringLiteral("bon-mot-de-passe"));
        FAIL() << "a locked account signed in";
    } catch (const BusinessError& e) {
        EXPECT_EQ(e.key(), "errors.account_locked");
        // It is 9:14 and one minute is left, but the parameter still says 15: it does not count
        // down.
        EXPECT_EQ(e.param("minutes").text(), "15");
    }
    EXPECT_EQ(wrong(), "errors.account_locked");  // not counted during the lock
    u = user(user_id);
    EXPECT_EQ(u.tentatives_echec, 0);
    // Attempts made during the lock do not push its end back.
    EXPECT_EQ(*u.bloque_jusqua, start.addSecs(15 * 60));
    const auto locked = journal(QStringLiteral("CONNEXION_BLOQUEE"));
    // One row for the right password and one for the wrong one, both tried at 9:14. The failure
    // that set the lock is among the five CONNEXION_ECHEC rows instead.
    ASSERT_EQ(locked.size(), 2u);
    EXPECT_EQ(locked[0].entite_id, QString::number(user_id));
    // Nobody signed in, so the row has no acting user; the account aimed at is found in entite_id
    // and in the details.
    EXPECT_FALSE(locked[0].utilisateur_id.has_value());
    EXPECT_EQ(locked[0].details, R"({"nom_utilisateur": "karim"})");
    EXPECT_EQ(journal(QStringLiteral("CONNEXION_ECHEC")).size(), 5u);
    EXPECT_TRUE(journal(QStringLiteral("CONNEXION")).empty());
}

TEST_F(Login, AfterTheLockTheRightPasswordClearsItAndAWrongOneCountsOne) {
    for (int i = 0; i < 5; ++i) wrong();
    // One second past the end of the lock, 901 seconds after it was set.
    clock_->advance_secs(15 * 60 + 1);
    EXPECT_EQ(wrong(), "errors.invalid_credentials");
    EXPECT_EQ(user(user_id).tentatives_echec, 1);
    EXPECT_TRUE(user(user_id).bloque_jusqua.has_value());  // stays until the next success
    EXPECT_EQ(right(), "");
    EXPECT_FALSE(user(user_id).bloque_jusqua.has_value());
    EXPECT_EQ(user(user_id).tentatives_echec, 0);
}

TEST_F(Login, DisabledAccountOrRoleIsRefusedWithoutTrace) {
    // Two failures give the counter a value to lose, so a reset by the refused sign-in would be
    // seen.
    wrong();
    wrong();
    write([&](db::Session& s) { services::security::set_user_active(s, admin, user_id, false); });
    // Counted after the account was disabled, so a row written for that change does not disturb
    // the comparison.
    const auto audits_before = count("JOURNAL_AUDIT");
    EXPECT_EQ(right(), "errors.user_disabled");
    EXPECT_EQ(user(user_id).tentatives_echec, 2);  // the reset was rolled back
    EXPECT_FALSE(user(user_id).derniere_connexion.has_value());
    EXPECT_EQ(count("JOURNAL_AUDIT"), audits_before);

    // A wrong password on a disabled account is counted like any other.
    EXPECT_EQ(wrong(), "errors.invalid_credentials");
    EXPECT_EQ(user(user_id).tentatives_echec, 3);

    // The account is made active again, which leaves the disabled role as the only ground for the
    // next refusal.
    write([&](db::Session& s) {
        services::security::set_user_active(s, admin, user_id, true);
        s.exec("UPDATE ROLES SET actif = 0 WHERE code = 'SECRETARIAT'");
    });
    EXPECT_EQ(right(), "errors.user_disabled");
    EXPECT_EQ(user(user_id).tentatives_echec, 3);
}

TEST_F(Login, AccountWhoseHashWasMadeElsewhereSignsInAndLocksOut) {
    // Stored form written by another tool: 12,345 iterations, a fixed salt.
    const QString stored = QStringLiteral(
        "pbkdf2_sha256$12345$AAECAwQFBgcICQoLDA0ODw==$PztiTAXZIkW83KUyQ85pcDpxgloscQLeFxF/8oFDuMk=");
    write([&](db::Session& s) {
        s.exec("UPDATE UTILISATEURS SET mot_de_passe_hash = ? WHERE id = ?", stored, user_id);
    });
    EXPECT_EQ(attempt(QStringLiteral("karim"), QStringLiteral("Secret-2024")), "");
    // Only the case of the first letter differs from the right password. The fifth failure still
    // answers invalid_credentials, and the lock shows from the next attempt on.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(attempt(QStringLiteral("karim"), QStringLiteral("secret-2024")),
                  "errors.invalid_credentials");
    EXPECT_EQ(attempt(QStringLiteral("karim"), QStringLiteral("Secret-2024")), "errors.account_locked");
    EXPECT_EQ(*user(user_id).bloque_jusqua, clock::now().addSecs(15 * 60));
}

TEST_F(Login, HasAnyUserCountsInactiveAccounts) {
    EXPECT_TRUE(read([](db::Session& s) { return has_any_user(s); }));
    write([](db::Session& s) {
        // Journal rows point to accounts through utilisateur_id, so they go before the accounts
        // do.
        s.exec("DELETE FROM JOURNAL_AUDIT");
        s.exec("DELETE FROM UTILISATEURS WHERE nom_utilisateur = 'admin'");
        // Whatever accounts remain are inactive now, so a true answer can only come from counting
        // those as well.
        s.exec("UPDATE UTILISATEURS SET actif = 0");
    });
    EXPECT_TRUE(read([](db::Session& s) { return has_any_user(s); }));
    write([](db::Session& s) { s.exec("DELETE FROM UTILISATEURS"); });
    EXPECT_FALSE(read([](db::Session& s) { return has_any_user(s); }));
}

}  // namespace
}  // namespace darsova::testing
