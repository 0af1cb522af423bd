// Login with the failure counter, the 15-minute lock and the journal of sign-ins.
#include <gtest/gtest.h>

#include "darsova/foundation/clock.h"
#include "test_security_fixture.h"

namespace darsova::testing {
namespace {

using darsova::BusinessError;
using services::security::authenticate;
using services::security::has_any_user;

// Every test starts with two accounts, the administrator and karim, and a clock that moves only
// when told to. Lock ends and sign-in times can therefore be compared for equality instead of
// within a margin.
class Login : public AccessTest {
  protected:
    void SetUp() override {
        AccessTest::SetUp();
        // The clock is fixed at 9:00 before karim's account is made; the administrator was already
        // created by the base set-up under the ordinary clock.
        clock_ = std::make_unique<clock::FixedClock>(QDateTime(QDate(2025, 3, 10), QTime(9, 0)));
        user_id = make_user(QStringLiteral("karim"), QStringLiteral("SECRETARIAT"),
                            QStringLiteral("bon-mot-de-passe"));
    }
    // The steps of SetUp are undone in reverse, so the fixed clock is gone before the base class
    // takes the database down.
    void TearDown() override {
        clock_.reset();
        AccessTest::TearDown();
    }

    // One login in its own write scope, as the login dialog runs it; returns the error key, or the
    // empty text on success.
    QString attempt(const QString& name, const QString& password) {
        // The error leaves the write callback before it is caught here, so a refused login ends
        // its write scope by exception. Whatever must outlast a failure, such as the counter,
        // cannot depend on this scope being committed.
        try {
            write([&](db::Session& s) { authenticate(s, name, password); });
            return {};
        } catch (const BusinessError& e) {
            return e.key();
        }
    }
    QString wrong() { return attempt(QStringLiteral("karim"), QStringLiteral("mauvais-mot")); }
    QString right() { return attempt(QStringLiteral("karim"), QStringLiteral("bon-mot-de-passe")); }

    // Held by pointer so that it can start after the base set-up and end before the base
    // tear-down.
    std::unique_ptr<clock::FixedClock> clock_;
    std::int64_t user_id = 0;
};

TEST_F(Login, SuccessGivesTheActorAndRecordsTheLogin) {
    // The spaces and the tab around the name are dropped before the account is looked up: the
    // actor comes back as plain "karim".
    const auto actor = write([&](db::Session& s) {
        return authenticate(s, QStringLiteral("  karim \t"), QStringLiteral("bon-mot-de-passe"));
    });
    EXPECT_EQ(actor.id, user_id);
    EXPECT_EQ(actor.username, "karim");
    EXPECT_EQ(actor.full_name, "karim Full");
    EXPECT_EQ(actor.role_code, "SECRETARIAT");
    // The exact size of the seeded SECRETARIAT set; a change to that role's default permissions
    // must be carried over here.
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
    // A successful sign-in stores no details, while a failed one keeps the name that was typed.
    EXPECT_FALSE(rows[0].details.has_value());
}

TEST_F(Login, NamesAreCaseSensitiveAndUnknownNamesAreRecordedWithoutIdentifier) {
    // The password is karim's own, so only the capital K can cause the refusal. Both attempts get
    // the same error key, which does not tell an unknown name from a wrong password.
    EXPECT_EQ(attempt(QStringLiteral("Karim"), QStringLiteral("bon-mot-de-passe")),
              "errors.invalid_credentials");
    EXPECT_EQ(attempt(QStringLiteral("nobody"), QStringLiteral("whatever-1")), "errors.invalid_credentials");
    EXPECT_EQ(user(user_id).tentatives_echec, 0);
    const auto rows = journal(QStringLiteral("CONNEXION_ECHEC"));
    ASSERT_EQ(rows.size(), 2u);
    // No account matched, so there is no identifier to store; the typed name survives only in the
    // details.
    for (const auto& r : rows) {
        EXPECT_FALSE(r.entite_id.has_value());
        EXPECT_FALSE(r.utilisateur_id.has_value());
        EXPECT_EQ(r.entite, "UTILISATEURS");
    }
    EXPECT_EQ(rows[0].details, R"({"nom_utilisateur": "Karim"})");
    EXPECT_EQ(rows[1].details, R"({"nom_utilisateur": "nobody"})");
}

TEST_F(Login, FailuresSurviveTheCallersRollbackAndSuccessResetsTheCounter) {
    // Four failures stop one short of the lock. Each count is read in a new scope after the failed
    // login's own scope has ended, which shows that it was kept.
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(wrong(), "errors.invalid_credentials");
        EXPECT_EQ(user(user_id).tentatives_echec, i);
    }
    EXPECT_EQ(journal(QStringLiteral("CONNEXION_ECHEC")).size(), 4u);
    // Here the name belongs to an account, so its identifier is recorded, unlike for an unknown
    // name.
    EXPECT_EQ(journal(QStringLiteral("CONNEXION_ECHEC"))[0].entite_id, QString::number(user_id));
    EXPECT_EQ(right(), "");
    EXPECT_EQ(user(user_id).tentatives_echec, 0);
    EXPECT_FALSE(user(user_id).bloque_jusqua.has_value());
}

TEST_F(Login, FiveWrongPasswordsLockFor15Minutes) {
    // The clock stands still during the five failures, so the lock must end at exactly 9:15.
    const QDateTime start = clock::now();
    for (int i = 0; i < 4; ++i) wrong();
    EXPECT_EQ(wrong(), "errors.invalid_credentials");  // the fifth still says so, and locks
    auto u = user(user_id);
    // Setting the lock also puts the counter back to 0, so counting starts afresh once the lock
    // has run out.
    EXPECT_EQ(u.tentatives_echec, 0);
    ASSERT_TRUE(u.bloque_jusqua.has_value());
    EXPECT_EQ(*u.bloque_jusqua, start.addSecs(15 * 60));

    clock_->advance_secs(14 * 60);
    // Written out instead of calling attempt(), which returns only the key and would lose the
    // "minutes" parameter. At 9:14 one minute is left, yet the parameter is 15, the full length of
    // the lock.
    try {
        write([&](db::Session& s) {
            authenticate(s, QStringLiteral("karim"), QStringLiteral("bon-mot-de-passe"));
        });
        FAIL() << "a locked account signed in";
    } catch (const BusinessError& e) {
        EXPECT_EQ(e.key(), "errors.account_locked");
        EXPECT_EQ(e.param("minutes").text(), "15");
    }
    EXPECT_EQ(wrong(), "errors.account_locked");  // not counted during the lock
    u = user(user_id);
    EXPECT_EQ(u.tentatives_echec, 0);
    // The attempt made during the lock did not extend it: the end is still 9:15.
    EXPECT_EQ(*u.bloque_jusqua, start.addSecs(15 * 60));
    const auto locked = journal(QStringLiteral("CONNEXION_BLOQUEE"));
    // One row for the right password and one for the wrong one, both refused by the lock; the
    // failure rows stay at five.
    ASSERT_EQ(locked.size(), 2u);
    EXPECT_EQ(locked[0].entite_id, QString::number(user_id));
    EXPECT_FALSE(locked[0].utilisateur_id.has_value());
    EXPECT_EQ(locked[0].details, R"({"nom_utilisateur": "karim"})");
    EXPECT_EQ(journal(QStringLiteral("CONNEXION_ECHEC")).size(), 5u);
    EXPECT_TRUE(journal(QStringLiteral("CONNEXION")).empty());
}

TEST_F(Login, AfterTheLockTheRightPasswordClearsItAndAWrongOneCountsOne) {
    for (int i = 0; i < 5; ++i) wrong();
    // 9:15:01, one second past the end of the lock.
    clock_->advance_secs(15 * 60 + 1);
    EXPECT_EQ(wrong(), "errors.invalid_credentials");
    EXPECT_EQ(user(user_id).tentatives_echec, 1);
    EXPECT_TRUE(user(user_id).bloque_jusqua.has_value());  // stays until the next success
    EXPECT_EQ(right(), "");
    EXPECT_FALSE(user(user_id).bloque_jusqua.has_value());
    EXPECT_EQ(user(user_id).tentatives_echec, 0);
}

TEST_F(Login, DisabledAccountOrRoleIsRefusedWithoutTrace) {
    // Two failures leave a counter of 2, so that a reset kept by mistake would show as 0 below.
    wrong();
    wrong();
    write([&](db::Session& s) { services::security::set_user_active(s, admin, user_id, false); });
    // Counted after the account is disabled, so that anything this change wrote to the journal is
    // already included.
    const auto audits_before = count("JOURNAL_AUDIT");
    EXPECT_EQ(right(), "errors.user_disabled");
    EXPECT_EQ(user(user_id).tentatives_echec, 2);  // the reset was rolled back
    EXPECT_FALSE(user(user_id).derniere_connexion.has_value());
    EXPECT_EQ(count("JOURNAL_AUDIT"), audits_before);

    // A wrong password on a disabled account is counted like any other.
    EXPECT_EQ(wrong(), "errors.invalid_credentials");
    EXPECT_EQ(user(user_id).tentatives_echec, 3);

    // The account is active again and its role is now the disabled one; the refusal carries the
    // same key.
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
    // The stored count differs from the 1000 iterations the fixture sets for new hashes, so
    // signing in works only if the count is taken from the stored text.
    write([&](db::Session& s) {
        s.exec("UPDATE UTILISATEURS SET mot_de_passe_hash = ? WHERE id = ?", stored, user_id);
    });
    EXPECT_EQ(attempt(QStringLiteral("karim"), QStringLiteral("Secret-2024")), "");
    // Only the case of the first letter differs from the right password.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(attempt(QStringLiteral("karim"), QStringLiteral("secret-2024")),
                  "errors.invalid_credentials");
    EXPECT_EQ(attempt(QStringLiteral("karim"), QStringLiteral("Secret-2024")), "errors.account_locked");
    EXPECT_EQ(*user(user_id).bloque_jusqua, clock::now().addSecs(15 * 60));
}

TEST_F(Login, HasAnyUserCountsInactiveAccounts) {
    EXPECT_TRUE(read([](db::Session& s) { return has_any_user(s); }));
    write([](db::Session& s) {
        // Journal rows refer to accounts by utilisateur_id, so they go before the accounts do.
        s.exec("DELETE FROM JOURNAL_AUDIT");
        s.exec("DELETE FROM UTILISATEURS WHERE nom_utilisateur = 'admin'");
        // karim is the one account left, and he is now inactive; he still counts until his row is
        // deleted.
        s.exec("UPDATE UTILISATEURS SET actif = 0");
    });
    EXPECT_TRUE(read([](db::Session& s) { return has_any_user(s); }));
    write([](db::Session& s) { s.exec("DELETE FROM UTILISATEURS"); });
    EXPECT_FALSE(read([](db::Session& s) { return has_any_user(s); }));
}

}  // namespace
}  // namespace darsova::testing
