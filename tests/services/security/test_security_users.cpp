// User administration: the first account, creation checks, passwords, enabling and roles, and the
// protection of the last active administrator.
#include <gtest/gtest.h>

#include "darsova/foundation/clock.h"
#include "test_security_fixture.h"

namespace darsova::testing {
namespace {

using darsova::BusinessError;
using services::Actor;
namespace sec = services::security;

// Exercises account creation, password changes, activation and role changes, then reads the user
// row and the journal back to see what was really stored. Two starting points are used: one where
// an administrator already exists as admin, and one with a seeded database but no account. Where a
// case breaks several rules at once, the expected key fixes the order of the checks. Changing
// one's own password and signing in are called outside write, whereas the other account changes
// receive the caller's session.
class UserAdmin : public AccessTest {};

// A database with the seed but no account yet.
class FirstUser : public DatabaseTest {
  protected:
    void SetUp() override {
        // Set before the base setup, so that hashing uses the test count from the start.
        sec::set_hash_iterations_for_tests(TEST_HASH_ITERATIONS);
        DatabaseTest::SetUp();
    }
    void TearDown() override {
        DatabaseTest::TearDown();
        // The count lives outside the fixture and would carry over into later tests, so it is set
        // back to 0 once the database is torn down.
        sec::set_hash_iterations_for_tests(0);
    }
    // Passes a null actor and a password that is long enough, so a refusal comes from the role or
    // from the missing actor.
    QString create(const QString& name, const QString& role) {
        try {
            write([&](db::Session& s) {
                sec::create_user(s, nullptr, QStringLiteral("Premier"), name, QStringLiteral("password-1"),
                                 role);
            });
            return {};
        } catch (const BusinessError& e) {
            return e.key();
        }
    }
};

TEST_F(FirstUser, OnlyTheVeryFirstAccountIsMadeWithoutActorAndItMustBeAdmin) {
    // This refusal must leave the table empty; otherwise the next call would no longer be creating
    // the first account.
    EXPECT_EQ(create(QStringLiteral("secr"), QStringLiteral("SECRETARIAT")), "errors.first_user_admin");
    EXPECT_EQ(create(QStringLiteral("boss"), QStringLiteral("ADMIN")), "");
    // The same request that just succeeded is now refused: with one account present, a null actor
    // has no rights, even to create an ADMIN.
    EXPECT_EQ(create(QStringLiteral("boss2"), QStringLiteral("ADMIN")), "errors.permission_denied");
    const auto rows = read([](db::Session& s) {
        return db::select<models::JournalAudit>(s, "WHERE action = 'CREATION' AND entite = 'UTILISATEURS'");
    });
    ASSERT_EQ(rows.size(), 1u);
    // With no actor there is nobody to record as author, so both author columns stay null.
    EXPECT_FALSE(rows[0].utilisateur_id.has_value());
    EXPECT_FALSE(rows[0].nom_utilisateur.has_value());
    EXPECT_EQ(rows[0].details, R"({"nom_utilisateur": "boss", "role": "ADMIN"})");
}

TEST_F(UserAdmin, CreationChecksInTheirOrder) {
    // Most rows break several rules, and error is the key of the check that must come first. The
    // third row has a taken name, an unknown role and a short password, and must report the name.
    // The resulting order is required fields, username, role, password length.
    struct Case {
        QString full_name, username, password, role;
        const char* error;
    };
    const Case cases[] = {
        {" ", "new1", "short", "SECRETARIAT", "errors.required_fields"},  // before the password length
        {"Nouveau", "   ", "password-1", "SECRETARIAT", "errors.required_fields"},
        {"Nouveau", " admin ", "short", "NOPE", "errors.username_taken"},
        {"Nouveau", "new1", "short", "NOPE", "errors.role_unknown"},
        {"Nouveau", "new1", "short", "SECRETARIAT", "errors.password_too_short"},
    };
    for (const auto& c : cases) {
        const auto e = business_error([&] {
            write([&](db::Session& s) {
                sec::create_user(s, admin, c.full_name, c.username, c.password, c.role);
            });
        });
        EXPECT_EQ(e.key(), c.error) << c.username.toStdString();
    }
    const auto taken = business_error([&] {
        write([&](db::Session& s) {
            // A tab counts as blank too: "\tadmin " is trimmed to admin before the lookup, and the
            // error reports the trimmed name.
            sec::create_user(s, admin, QStringLiteral("X"), QStringLiteral("\tadmin "),
                             QStringLiteral("password-1"), QStringLiteral("ADMIN"));
        });
    });
    EXPECT_EQ(taken.param("username").text(), "admin");
    // All the arguments here are acceptable, so the missing permission is what stops the call.
    const auto denied = business_error([&] {
        write([&](db::Session& s) {
            sec::create_user(s, admin_with({}), QStringLiteral("X"), QStringLiteral("x1"),
                             QStringLiteral("password-1"), QStringLiteral("ADMIN"));
        });
    });
    EXPECT_EQ(denied.key(), "errors.permission_denied");
    EXPECT_EQ(denied.param("permission").text(), "utilisateurs.gerer");
    // The count is still one, the administrator alone, so none of the seven refused attempts above
    // stored a row.
    EXPECT_EQ(count("UTILISATEURS"), 1);
}

TEST_F(UserAdmin, NamesAreTrimmedAndCaseMakesAnotherAccount) {
    const auto id = make_user(QStringLiteral("  Salma  "), QStringLiteral("PEDAGOGIE"));
    const auto u = user(id);
    EXPECT_EQ(u.nom_utilisateur, "Salma");
    // Only the outer blanks are removed: the three spaces inside the full name are kept.
    EXPECT_EQ(u.nom_complet, "Salma   Full");
    EXPECT_TRUE(u.actif);
    EXPECT_EQ(u.tentatives_echec, 0);
    EXPECT_EQ(u.langue, "fr");
    // Differs from Salma by its first letter alone; names are compared with case, so this is a
    // second account and not a taken name.
    const auto other = make_user(QStringLiteral("salma"), QStringLiteral("PEDAGOGIE"));
    EXPECT_NE(other, id);
    const auto rows = journal(QStringLiteral("CREATION"));
    // The last entry belongs to the second account; its author is the administrator and its
    // subject the new user.
    EXPECT_EQ(rows.back().utilisateur_id, admin.id);
    EXPECT_EQ(rows.back().entite_id, QString::number(other));
    EXPECT_EQ(rows.back().details, R"({"nom_utilisateur": "salma", "role": "PEDAGOGIE"})");
}

TEST_F(UserAdmin, ChangingOnesOwnPasswordAsksForTheCurrentOne) {
    const auto id =
        make_user(QStringLiteral("fatima"), QStringLiteral("SECRETARIAT"), QStringLiteral("ancien-mdp"));
    const Actor fatima = actor_of(id);
    // A precondition of the test: without the right to manage users, this user can still change
    // their own password, provided they prove the current one.
    ASSERT_FALSE(fatima.can("utilisateurs.gerer"));
    // Not wrapped in write, because change_own_password takes no session and handles its own
    // transactions.
    const auto change = [&](const QString& current, const QString& next) -> QString {
        try {
            sec::change_own_password(fatima, current, next);
            return {};
        } catch (const BusinessError& e) {
            return e.key();
        }
    };
    // The way that skips the current password is closed for one's own account.
    const auto own = business_error([&] {
        write([&](db::Session& s) { sec::change_password(s, fatima, id, QStringLiteral("nouveau-mdp")); });
    });
    EXPECT_EQ(own.key(), "errors.current_password_wrong");

    EXPECT_EQ(change(QStringLiteral("mauvais"), QStringLiteral("nouveau-mdp")),
              "errors.current_password_wrong");
    // A wrong current password counts like a failed sign-in, although the change is refused.
    EXPECT_EQ(user(id).tentatives_echec, 1);
    const auto failed = journal(QStringLiteral("CONNEXION_ECHEC"));
    // One entry although two calls were refused with the same key: the attempt through
    // change_password is turned away without counting as a wrong password.
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].utilisateur_id, id);
    EXPECT_EQ(failed[0].entite_id, QString::number(id));
    EXPECT_EQ(failed[0].details, R"({"nom_utilisateur": "fatima"})");

    // The current password is right and the new one, with five letters, is too short. This must
    // neither raise the failure counter nor leave a password entry.
    EXPECT_EQ(change(QStringLiteral("ancien-mdp"), QStringLiteral("court")), "errors.password_too_short");
    EXPECT_EQ(user(id).tentatives_echec, 1);
    EXPECT_TRUE(journal(QStringLiteral("MOT_DE_PASSE")).empty());

    EXPECT_EQ(change(QStringLiteral("ancien-mdp"), QStringLiteral("nouveau-mdp")), "");
    // The hash is read back from the database, so this proves that the new password was stored and
    // not merely accepted.
    EXPECT_TRUE(sec::verify_password(QStringLiteral("nouveau-mdp"), user(id).mot_de_passe_hash));
    EXPECT_EQ(user(id).tentatives_echec, 1);  // a change of password leaves the counter alone
    const auto rows = journal(QStringLiteral("MOT_DE_PASSE"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].utilisateur_id, id);
    EXPECT_EQ(rows[0].entite_id, QString::number(id));
    // The entry says who changed whose password and carries no details.
    EXPECT_FALSE(rows[0].details.has_value());
}

// Guessing the current password at an unattended session meets the sign-in's lock, which then
// holds for both ways in.
TEST_F(UserAdmin, WrongCurrentPasswordsLockTheAccount) {
    // Time is frozen so that the end of the lock can be compared exactly and the minutes left come
    // out as a full 15.
    clock::FixedClock clock(QDateTime(QDate(2025, 3, 10), QTime(9, 0)));
    const auto id =
        make_user(QStringLiteral("fatima"), QStringLiteral("SECRETARIAT"), QStringLiteral("ancien-mdp"));
    const Actor fatima = actor_of(id);
    const auto change = [&](const QString& current) {
        return business_error(
            [&] { sec::change_own_password(fatima, current, QStringLiteral("nouveau-mdp")); });
    };
    // Two failures here, two at sign-in and one more below make five, the number that triggers the
    // lock.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(change(QStringLiteral("faux-1")).key(), "errors.current_password_wrong");
    // Sign-in failures and password-change failures add up.
    for (int i = 0; i < 2; ++i)
        EXPECT_THROW(sec::authenticate(QStringLiteral("fatima"), QStringLiteral("faux-2")), BusinessError);
    EXPECT_EQ(change(QStringLiteral("faux-3")).key(), "errors.current_password_wrong");  // the fifth
    // The fifth failure is still answered as a wrong password, yet it has already set the lock, 15
    // minutes ahead of the frozen clock.
    EXPECT_EQ(*user(id).bloque_jusqua, clock::now().addSecs(15 * 60));

    // The password is correct this time: the lock prevails over it, and the error gives the time
    // left.
    const auto locked = change(QStringLiteral("ancien-mdp"));
    EXPECT_EQ(locked.key(), "errors.account_locked");
    EXPECT_EQ(locked.param("minutes").text(), "15");
    EXPECT_EQ(business_error([] {
                  sec::authenticate(QStringLiteral("fatima"), QStringLiteral("ancien-mdp"));
              }).key(),
              "errors.account_locked");
    // The refused changes must have left the old password in place.
    EXPECT_TRUE(sec::verify_password(QStringLiteral("ancien-mdp"), user(id).mot_de_passe_hash));
    // The two blocked entries match the two attempts made while locked, and the five failures
    // match the five wrong passwords. An attempt during the lock is therefore not counted as
    // another failure.
    EXPECT_EQ(journal(QStringLiteral("CONNEXION_BLOQUEE")).size(), 2u);
    EXPECT_EQ(journal(QStringLiteral("CONNEXION_ECHEC")).size(), 5u);
}

// Both slow steps of a password change (checking the current one, hashing the new one) run with no
// transaction open.
TEST_F(UserAdmin, OwnPasswordChangeHashesWithoutHoldingTheWriteLock) {
    const auto id =
        make_user(QStringLiteral("fatima"), QStringLiteral("SECRETARIAT"), QStringLiteral("ancien-mdp"));
    const Actor fatima = actor_of(id);
    std::vector<bool> lock_free;
    // Installed after the account is created, so its hashing is not recorded. The observer runs at
    // each key derivation and notes whether the write lock could be taken at that moment.
    sec::set_key_derivation_observer_for_tests([&](int) { lock_free.push_back(write_lock_free()); });
    sec::change_own_password(fatima, QStringLiteral("ancien-mdp"), QStringLiteral("nouveau-mdp"));
    // Checks the number as well as the values: exactly two derivations, one for the current
    // password and one for the new, both with the lock free. Moving either into a transaction
    // would turn its entry to false.
    EXPECT_EQ(lock_free, (std::vector<bool>{true, true}));
}

TEST_F(UserAdmin, ResettingAnotherUsersPasswordNeedsThePermissionNotTheOldPassword) {
    const auto id =
        make_user(QStringLiteral("omar"), QStringLiteral("SECRETARIAT"), QStringLiteral("ancien-mdp"));
    // A counter of 3 differs from the 0 of a new account, so a reset that cleared it would be
    // noticed.
    write([&](db::Session& s) { s.exec("UPDATE UTILISATEURS SET tentatives_echec = 3 WHERE id = ?", id); });
    // DIRECTION is a role without the right to manage users, so its holder cannot reset somebody
    // else's password.
    const Actor direction = actor_of(make_user(QStringLiteral("other"), QStringLiteral("DIRECTION")));
    const auto denied = business_error([&] {
        write([&](db::Session& s) { sec::change_password(s, direction, id, QStringLiteral("nouveau-mdp")); });
    });
    EXPECT_EQ(denied.key(), "errors.permission_denied");

    write([&](db::Session& s) { sec::change_password(s, admin, id, QStringLiteral("nouveau-mdp")); });
    EXPECT_TRUE(sec::verify_password(QStringLiteral("nouveau-mdp"), user(id).mot_de_passe_hash));
    EXPECT_EQ(user(id).tentatives_echec, 3);  // the counter and the lock are left alone

    const auto missing = business_error([&] {
        // For an unknown account the error names both the table and the id that was looked for.
        write([&](db::Session& s) { sec::change_password(s, admin, 999, QStringLiteral("nouveau-mdp")); });
    });
    EXPECT_EQ(missing.key(), "errors.not_found");
    EXPECT_EQ(missing.param("entity").text(), "UTILISATEURS");
    EXPECT_EQ(missing.param("id").text(), "999");
}

TEST_F(UserAdmin, TheLastActiveAdministratorIsProtected) {
    const auto second = make_user(QStringLiteral("admin2"), QStringLiteral("ADMIN"));
    // Built while admin2 is still active. Its permissions remain in this snapshot after the
    // account is disabled, so the refusal further down has to come from the stored state of the
    // account.
    const Actor admin2 = actor_of(second);
    // Takes the acting user as a parameter, since the outcome depends on who asks as much as on
    // the target.
    const auto set_active = [&](const Actor& who, std::int64_t id, bool active) -> QString {
        try {
            write([&](db::Session& s) { sec::set_user_active(s, who, id, active); });
            return {};
        } catch (const BusinessError& e) {
            return e.key();
        }
    };
    // Another administrator is active at this point, so the refusal rests on the rule about
    // oneself and not on being the last one.
    EXPECT_EQ(set_active(admin, admin.id, false), "errors.cannot_disable_self");
    EXPECT_EQ(set_active(admin, second, false), "");
    EXPECT_FALSE(user(second).actif);
    // admin is now the last one; nobody can disable it, itself included. The disabled admin2's
    // session can no longer write at all.
    EXPECT_EQ(set_active(admin2, admin.id, false), "errors.session_ended");
    EXPECT_EQ(set_active(admin, admin.id, false), "errors.cannot_disable_self");
    EXPECT_EQ(set_active(admin, 12345, true), "errors.not_found");
    // Without permissions the account cannot be switched back on, although the same call by admin
    // succeeds just below.
    EXPECT_EQ(set_active(admin_with({}), second, true), "errors.permission_denied");
    EXPECT_EQ(set_active(admin, second, true), "");
    EXPECT_EQ(set_active(admin, second, true), "");  // already active: written again

    const auto on = journal(QStringLiteral("ACTIVATION"));
    const auto off = journal(QStringLiteral("DESACTIVATION"));
    // Two entries, because the repeated activation is journaled as well. The refused calls add
    // nothing to either list.
    EXPECT_EQ(on.size(), 2u);
    ASSERT_EQ(off.size(), 1u);
    EXPECT_EQ(off[0].entite_id, QString::number(second));
}

TEST_F(UserAdmin, UpdateChangesNameAndRoleButNeverTheLogin) {
    const auto id = make_user(QStringLiteral("nadia"), QStringLiteral("SECRETARIAT"));
    const auto u = write([&](db::Session& s) {
        return sec::update_user(s, admin, id, QStringLiteral("  Nadia Alami "),
                                QStringLiteral("COMPTABILITE"));
    });
    EXPECT_EQ(u.nom_complet, "Nadia Alami");
    EXPECT_EQ(user(id).nom_utilisateur, "nadia");
    // A new Actor is built from the database, so this shows the stored role and not merely the
    // returned object.
    EXPECT_EQ(actor_of(id).role_code, "COMPTABILITE");
    const auto rows = journal(QStringLiteral("MODIFICATION"));
    ASSERT_EQ(rows.size(), 1u);
    // The entry keeps the role before and after; the change of name is not mentioned in it.
    EXPECT_EQ(rows[0].details, R"({"role_avant": "SECRETARIAT", "role": "COMPTABILITE"})");

    struct Case {
        std::int64_t id;
        QString full_name, role;
        const char* error;
    };
    // The rows fix the order: the account must exist, then the role must be valid, then the name
    // must not be blank. The last row passes those three and is refused because admin is the sole
    // active administrator.
    const Case cases[] = {
        {999, "X", "NOPE", "errors.not_found"},
        {id, " ", "NOPE", "errors.role_unknown"},  // the role is checked before the name
        {id, " ", "PEDAGOGIE", "errors.required_fields"},
        {admin.id, "Admin", "DIRECTION", "errors.last_admin"},
    };
    for (const auto& c : cases) {
        const auto e = business_error(
            [&] { write([&](db::Session& s) { sec::update_user(s, admin, c.id, c.full_name, c.role); }); });
        EXPECT_EQ(e.key(), c.error);
    }
}

TEST_F(UserAdmin, InactiveRolesCanBeGivenAtCreationButNotByUpdate) {
    write([](db::Session& s) { s.exec("UPDATE ROLES SET actif = 0 WHERE code = 'PEDAGOGIE'"); });
    // Creation accepts the role although it has just been disabled.
    const auto id = make_user(QStringLiteral("prof"), QStringLiteral("PEDAGOGIE"));
    const auto e = business_error([&] {
        write([&](db::Session& s) {
            // The account already holds this very role, yet update_user refuses it because it
            // checks the role it is given even when nothing changes.
            sec::update_user(s, admin, id, QStringLiteral("Prof"), QStringLiteral("PEDAGOGIE"));
        });
    });
    EXPECT_EQ(e.key(), "errors.role_unknown");
}

TEST_F(UserAdmin, AChangeWritesWhatItNamesAndKeepsTheStoredRoleEvenAnInactiveOne) {
    write([](db::Session& s) { s.exec("UPDATE ROLES SET actif = 0 WHERE code = 'PEDAGOGIE'"); });
    const auto id = make_user(QStringLiteral("prof"), QStringLiteral("PEDAGOGIE"));
    // The name alone: the role, no longer offered, stays (a whole-row save was refused).
    write([&](db::Session& s) {
        // The first member is the name and the second the role; nullopt leaves the stored value
        // alone. Since no role is given, the inactive one is not checked, unlike in update_user.
        sec::change_user(s, admin, id, sec::UserChange{QStringLiteral(" Karim Fassi "), std::nullopt});
    });
    EXPECT_EQ(user(id).nom_complet, "Karim Fassi");
    EXPECT_EQ(actor_of(id).role_code, "PEDAGOGIE");
    // The role alone: the name stays.
    write([&](db::Session& s) {
        sec::change_user(s, admin, id, sec::UserChange{std::nullopt, QStringLiteral("COMPTABILITE")});
    });
    EXPECT_EQ(user(id).nom_complet, "Karim Fassi");
    EXPECT_EQ(actor_of(id).role_code, "COMPTABILITE");
    // The role before the change is the stored, inactive one, and it is recorded like any other.
    EXPECT_EQ(journal(QStringLiteral("MODIFICATION")).back().details,
              R"({"role_avant": "PEDAGOGIE", "role": "COMPTABILITE"})");
}

TEST_F(UserAdmin, AnInactiveAdministratorMayLeaveTheRoleWhileAnotherIsActive) {
    const auto second = make_user(QStringLiteral("admin2"), QStringLiteral("ADMIN"));
    // Disabled first, so that the account still has the ADMIN role without counting among the
    // active administrators.
    write([&](db::Session& s) { sec::set_user_active(s, admin, second, false); });
    // Confirms the starting point: one active administrator, which is not the account about to
    // change role.
    EXPECT_EQ(read([](db::Session& s) { return sec::active_admins(s); }),
              std::vector<std::int64_t>{admin.id});
    // The last_admin rule protects the active administrators. Taking the role from an inactive one
    // leaves admin in place, so the change goes through.
    EXPECT_NO_THROW(write([&](db::Session& s) {
        sec::update_user(s, admin, second, QStringLiteral("Ex admin"), QStringLiteral("DIRECTION"));
    }));
}

}  // namespace
}  // namespace darsova::testing
