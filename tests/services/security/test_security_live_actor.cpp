// A session already open acts with what its account is now: a write checks, in its own
// transaction, that the account and its role are still active and that the role still grants the
// code demanded.
#include <gtest/gtest.h>

#include <functional>

#include "darsova/services/security/audit_journal.h"
#include "support/statement_count.h"
#include "test_security_fixture.h"

namespace darsova::testing {
namespace {

using services::Actor;
namespace sec = services::security;

class LiveActor : public AccessTest {
  protected:
    void SetUp() override {
        AccessTest::SetUp();
        sign_in_a_manager(QStringLiteral("nadia"));
    }

    // A new account of a role of its own that manages users, and its actor as a sign-in makes it.
    void sign_in_a_manager(const QString& name) {
        const QString role_code = QStringLiteral("GESTION_") + name.toUpper();
        role_id = write([&](db::Session& s) {
            return sec::save_role(s, admin, role_code, QStringLiteral("Gestion"), QStringLiteral("إدارة"),
                                  {QStringLiteral("utilisateurs.voir"), QStringLiteral("utilisateurs.gerer")})
                .id;
        });
        user_id = make_user(name, role_code);
        manager = actor_of(user_id);
    }

    // A write of the signed-in manager: a new empty role, which needs "utilisateurs.gerer" only.
    QString write_as_manager(const QString& code) {
        try {
            write([&](db::Session& s) {
                sec::save_role(s, manager, code, QStringLiteral("Temporaire"), QStringLiteral("مؤقت"), {});
            });
            return {};
        } catch (const BusinessError& e) {
            return e.key();
        }
    }

    std::int64_t role_id = 0;
    std::int64_t user_id = 0;
    Actor manager;
};

TEST_F(LiveActor, AWriteTakesTheAccountAndItsRoleAsTheyAreNow) {
    struct Case {
        const char* name;
        std::function<void()> change;
        const char* refusal;
    };
    const Case cases[] = {
        {"unchanged", [] {}, ""},
        {"account disabled",
         [&] { write([&](db::Session& s) { sec::set_user_active(s, admin, user_id, false); }); },
         "errors.session_ended"},
        {"role disabled",
         [&] { write([&](db::Session& s) { s.exec("UPDATE ROLES SET actif = 0 WHERE id = ?", role_id); }); },
         "errors.session_ended"},
        {"code withdrawn from the role",
         [&] {
             write([&](db::Session& s) {
                 sec::save_role(s, admin, {}, QStringLiteral("Gestion"), QStringLiteral("إدارة"),
                                {QStringLiteral("utilisateurs.voir")}, role_id);
             });
         },
         "errors.permission_denied"},
        {"moved to a role without the code",
         [&] {
             write([&](db::Session& s) {
                 sec::update_user(s, admin, user_id, QStringLiteral("Gestionnaire"),
                                  QStringLiteral("SECRETARIAT"));
             });
         },
         "errors.permission_denied"},
        {"account gone",
         [&] {
             write([&](db::Session& s) {
                 s.exec("UPDATE JOURNAL_AUDIT SET utilisateur_id = NULL WHERE utilisateur_id = ?", user_id);
                 s.exec("DELETE FROM UTILISATEURS WHERE id = ?", user_id);
             });
         },
         "errors.session_ended"},
    };
    int n = 0;
    for (const auto& c : cases) {
        sign_in_a_manager(QStringLiteral("gestionnaire%1").arg(++n));
        c.change();
        EXPECT_TRUE(manager.can(QStringLiteral("utilisateurs.gerer"))) << c.name;  // the window's snapshot
        const QString code = QStringLiteral("TEMP%1").arg(n);
        EXPECT_EQ(write_as_manager(code), QString::fromLatin1(c.refusal)) << c.name;
        EXPECT_EQ(count("ROLES", "WHERE code = '" + code.toStdString() + "'"), c.refusal[0] ? 0 : 1)
            << c.name;
    }
}

// A code the role gained after the sign-in waits for the next one: the window was built without it.
TEST_F(LiveActor, ACodeGainedSinceTheSignInIsNotGrantedYet) {
    Actor narrow = manager;
    narrow.permissions.erase(QStringLiteral("utilisateurs.gerer"));
    EXPECT_EQ(business_error([&] {
                  write([&](db::Session& s) {
                      sec::save_role(s, narrow, QStringLiteral("TEMP"), QStringLiteral("T"),
                                     QStringLiteral("T"), {});
                  });
              }).key(),
              "errors.permission_denied");
}

// Only an administrator makes an administrator's account: one moved out of the role since the
// sign-in no longer does.
TEST_F(LiveActor, AnAdministratorMovedOutOfTheRoleNoLongerActsAsOne) {
    const auto other = make_user(QStringLiteral("omar"), QStringLiteral("ADMIN"));
    const Actor omar = actor_of(other);
    write(
        [&](db::Session& s) { s.exec("UPDATE UTILISATEURS SET role_id = ? WHERE id = ?", role_id, other); });
    const auto e = business_error([&] {
        write([&](db::Session& s) {
            sec::create_user(s, omar, QStringLiteral("Nouvel Admin"), QStringLiteral("nouvel"),
                             QStringLiteral("password-123"), QStringLiteral("ADMIN"));
        });
    });
    EXPECT_EQ(e.key(), "errors.permission_denied");
    EXPECT_EQ(e.param("permission").text(), "ADMIN");
    EXPECT_EQ(count("UTILISATEURS", "WHERE nom_utilisateur = 'nouvel'"), 0);
}

// One's own password and the display language need no permission, but a disabled account's
// session changes neither.
TEST_F(LiveActor, WritesThatNeedNoPermissionAreRefusedToADisabledAccount) {
    write([&](db::Session& s) { sec::set_user_active(s, admin, user_id, false); });
    EXPECT_EQ(business_error([&] {
                  sec::change_own_password(manager, QStringLiteral("password-123"),
                                           QStringLiteral("nouveau-mot-1"));
              }).key(),
              "errors.session_ended");
    EXPECT_FALSE(sec::verify_password(QStringLiteral("nouveau-mot-1"), user(user_id).mot_de_passe_hash));
    EXPECT_TRUE(journal(QStringLiteral("MOT_DE_PASSE")).empty());
    EXPECT_EQ(business_error([&] {
                  write([&](db::Session& s) {
                      services::security::audit(s, manager, QStringLiteral("LANGUE"),
                                                QStringLiteral("PARAMETRES"));
                  });
              }).key(),
              "errors.session_ended");
    EXPECT_TRUE(journal(QStringLiteral("LANGUE")).empty());
}

// The check is one read in the write's transaction, however many codes the write demands; a read
// session keeps the snapshot.
TEST_F(LiveActor, TheCheckIsOneReadInsideTheWrite) {
    const auto counted = statements_counted([&] {
        manager.require(QStringLiteral("utilisateurs.gerer"));
        manager.require(QStringLiteral("utilisateurs.voir"));
    });
    EXPECT_EQ(counted.run, 1);
    EXPECT_EQ(counted.written, 0);
    write([&](db::Session& s) { sec::set_user_active(s, admin, user_id, false); });
    EXPECT_NO_THROW(read([&](db::Session&) { manager.require(QStringLiteral("utilisateurs.gerer")); }));
    EXPECT_NO_THROW(manager.require(QStringLiteral("utilisateurs.gerer")));  // no session open
}

}  // namespace
}  // namespace darsova::testing
