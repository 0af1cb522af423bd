// Nobody gives what they do not hold: a user manager without the administrator's role cannot make
// or take over an administrator's account, nor give a user or a role codes it lacks.
#include <gtest/gtest.h>

#include <functional>

#include "test_security_fixture.h"

namespace darsova::testing {
namespace {

using services::Actor;
namespace sec = services::security;

// Sets up accounts on both sides of the manager. It holds four codes, ACCUEIL holds one of them,
// while DIRECTION and ADMIN hold many it lacks. Each refused step must name what is missing:
// "ADMIN" when the administrator's role is involved, otherwise a code.
class Escalation : public AccessTest {
  protected:
    void SetUp() override {
        AccessTest::SetUp();
        write([&](db::Session& s) {
            // GESTION includes "utilisateurs.gerer", so the manager is entitled to manage users
            // and the refusals below come from what it would give or take over.
            sec::save_role(s, admin, QStringLiteral("GESTION"), QStringLiteral("Gestion"),
                           QStringLiteral("تسيير"),
                           {QStringLiteral("dashboard.voir"), QStringLiteral("eleves.voir"),
                            QStringLiteral("utilisateurs.voir"), QStringLiteral("utilisateurs.gerer")});
            sec::save_role(s, admin, QStringLiteral("ACCUEIL"), QStringLiteral("Accueil"),
                           QStringLiteral("استقبال"), {QStringLiteral("eleves.voir")});
        });
        // The accounts refer to roles by code, so GESTION and ACCUEIL have to be saved first.
        manager = actor_of(make_user(QStringLiteral("gestion"), QStringLiteral("GESTION")));
        second_admin = make_user(QStringLiteral("admin2"), QStringLiteral("ADMIN"));
        direction = make_user(QStringLiteral("direction"), QStringLiteral("DIRECTION"));
        reception = make_user(QStringLiteral("accueil"), QStringLiteral("ACCUEIL"));
    }

    // Everything an escalation could change: accounts, roles and their codes, the journal.
    QString state() {
        // One string makes before and after a single comparison. It holds the password hashes, so
        // a reset shows, and the journal's count, so a refused step must not leave an audit row
        // either. In SQL, joining a NULL gives NULL and group_concat over no rows is NULL, so each
        // table listed needs at least one row for the dereference to hold.
        return read([](db::Session& s) {
            return *s.scalar<QString>(
                "SELECT (SELECT group_concat(id || nom_complet || role_id || actif || mot_de_passe_hash, "
                "'|') "
                "FROM UTILISATEURS) || (SELECT group_concat(code || libelle_fr || actif, '|') FROM ROLES) || "
                "(SELECT group_concat(role_id || '-' || permission_id, '|') FROM ROLE_PERMISSIONS) || "
                "(SELECT COUNT(*) FROM JOURNAL_AUDIT)");
        });
    }
    // The code must exist, since the result is dereferenced unchecked. Some steps call this from
    // inside a write, so read() has to work while one is open.
    std::int64_t role_id(const char* code) {
        return read([&](db::Session& s) {
            return *s.scalar<long long>("SELECT id FROM ROLES WHERE code = ?", code);
        });
    }

    // Taken once in SetUp; a later change to the account does not reach this copy.
    Actor manager;
    std::int64_t second_admin = 0, direction = 0, reception = 0;
};

// In catalogue order, the codes begin dashboard.voir, eleves.voir, eleves.creer. The manager holds
// the first two, so "eleves.creer" is the one reported when it tries to give them all.
std::vector<QString> all_codes() {
    std::vector<QString> out;
    for (const auto& p : sec::PERMISSIONS()) out.push_back(p.code);
    return out;
}

TEST_F(Escalation, AUserManagerCannotGiveWhatItDoesNotHold) {
    const QString pw = QStringLiteral("pris-en-main");
    // missing is the text expected in the error's "permission" parameter: a role code, ADMIN, or
    // the first permission code the manager lacks.
    struct Case {
        const char* name;
        std::function<void(db::Session&)> step;
        const char* missing;
    };
    const Case cases[] = {
        {"create an administrator account",
         [&](db::Session& s) {
             sec::create_user(s, manager, QStringLiteral("Faux admin"), QStringLiteral("faux"), pw,
                              QStringLiteral("ADMIN"));
         },
         "ADMIN"},
        {"give a role all the codes",
         [&](db::Session& s) {
             sec::save_role(s, manager, QStringLiteral("TOUT"), QStringLiteral("Tout"), QStringLiteral("كل"),
                            all_codes());
         },
         "eleves.creer"},
        {"move one's own account into the administrators",
         [&](db::Session& s) {
             // The actor and the target are the same account: owning it gives no right to raise
             // its role.
             sec::update_user(s, manager, manager.id, QStringLiteral("Gestion"), QStringLiteral("ADMIN"));
         },
         "ADMIN"},
        {"reset the administrator's password",
         [&](db::Session& s) { sec::change_password(s, manager, admin.id, pw); }, "ADMIN"},
        {"create an account of a stronger role",
         [&](db::Session& s) {
             sec::create_user(s, manager, QStringLiteral("Dir"), QStringLiteral("dir2"), pw,
                              QStringLiteral("DIRECTION"));
         },
         "eleves.creer"},
        {"add a code to one's own role",
         [&](db::Session& s) {
             // An empty code with a role id as the last argument edits that role.
             // "utilisateurs.gerer" is held, so the refusal falls on "finances.voir", the one code
             // being added.
             sec::save_role(s, manager, {}, QStringLiteral("Gestion"), QStringLiteral("تسيير"),
                            {QStringLiteral("utilisateurs.gerer"), QStringLiteral("finances.voir")},
                            role_id("GESTION"));
         },
         "finances.voir"},
        {"move an account to a stronger role",
         [&](db::Session& s) {
             // The code reported follows the catalogue, not the role's own list. COMPTABILITE
             // lists "paie_chauffeurs.voir" second, but in the catalogue the first of its codes
             // that the manager lacks is "parents.voir".
             sec::update_user(s, manager, reception, QStringLiteral("Accueil"),
                              QStringLiteral("COMPTABILITE"));
         },
         "parents.voir"},
        {"reset the password of a stronger account",
         [&](db::Session& s) { sec::change_password(s, manager, direction, pw); }, "eleves.creer"},
        {"disable an administrator",
         [&](db::Session& s) { sec::set_user_active(s, manager, second_admin, false); }, "ADMIN"},
        {"rename an administrator",
         [&](db::Session& s) {
             // The role passed is the one the account already has: changing the name alone is
             // refused too.
             sec::update_user(s, manager, second_admin, QStringLiteral("Autre"), QStringLiteral("ADMIN"));
         },
         "ADMIN"},
        {"demote an administrator",
         [&](db::Session& s) {
             // ACCUEIL is a role the manager may give, so this refusal comes from the role the
             // account has now, not from the new one.
             sec::update_user(s, manager, second_admin, QStringLiteral("Admin 2"), QStringLiteral("ACCUEIL"));
         },
         "ADMIN"},
    };
    for (const auto& c : cases) {
        // Taken again for each case, so a step that wrongly succeeded fails its own checks without
        // failing the state check of the next.
        const QString before = state();
        const auto e = business_error([&] { write(c.step); });
        EXPECT_EQ(e.key(), "errors.permission_denied") << c.name;
        EXPECT_EQ(e.param("permission").text(), c.missing) << c.name;
        EXPECT_EQ(state(), before) << c.name;
    }
}

TEST_F(Escalation, WhatTheActorHoldsItMayStillGive) {
    const QString pw = QStringLiteral("nouveau-mdp");
    struct Case {
        const char* name;
        std::function<void(db::Session&)> step;
    };
    // The steps run in this order on one database and build on each other. The reception account
    // moves to GESTION before it is disabled, which must still work because that role holds
    // nothing the manager lacks.
    const Case cases[] = {
        {"create an account of a weaker role",
         [&](db::Session& s) {
             sec::create_user(s, manager, QStringLiteral("Nour"), QStringLiteral("nour"), pw,
                              QStringLiteral("ACCUEIL"));
         }},
        {"create a role from held codes",
         [&](db::Session& s) {
             sec::save_role(s, manager, QStringLiteral("LECTURE"), QStringLiteral("Lecture"),
                            QStringLiteral("قراءة"),
                            {QStringLiteral("eleves.voir"), QStringLiteral("utilisateurs.voir")});
         }},
        {"rename a stronger role, keeping its codes",
         [&](db::Session& s) {
             // The manager lacks most of these codes, but the role already has them: what counts
             // is what a save adds, and here it adds nothing.
             sec::save_role(s, manager, {}, QStringLiteral("Direction générale"), QStringLiteral("الإدارة"),
                            sec::role_permission_codes(s, role_id("DIRECTION")), role_id("DIRECTION"));
         }},
        {"take a code away from a stronger role",
         [&](db::Session& s) {
             // Reads the current codes first, since the list passed replaces the role's. Dropping
             // the last one adds nothing, so it is allowed even on a stronger role.
             auto codes = sec::role_permission_codes(s, role_id("DIRECTION"));
             codes.pop_back();
             sec::save_role(s, manager, {}, QStringLiteral("Direction"), QStringLiteral("الإدارة"), codes,
                            role_id("DIRECTION"));
         }},
        {"reset a weaker account's password",
         [&](db::Session& s) { sec::change_password(s, manager, reception, pw); }},
        {"move an account to the manager's own role",
         [&](db::Session& s) {
             sec::update_user(s, manager, reception, QStringLiteral("Accueil"), QStringLiteral("GESTION"));
         }},
        {"disable a weaker account",
         [&](db::Session& s) { sec::set_user_active(s, manager, reception, false); }},
        {"an administrator creates an administrator",
         [&](db::Session& s) {
             sec::create_user(s, admin, QStringLiteral("Admin 3"), QStringLiteral("admin3"), pw,
                              QStringLiteral("ADMIN"));
         }},
        {"an administrator resets another administrator's password",
         [&](db::Session& s) { sec::change_password(s, admin, second_admin, pw); }},
        {"an administrator moves an account into the administrators",
         [&](db::Session& s) {
             // Comes after the manager's own steps, and the final check relies on it.
             sec::update_user(s, admin, manager.id, QStringLiteral("Gestion"), QStringLiteral("ADMIN"));
         }},
        {"an administrator disables another administrator",
         [&](db::Session& s) { sec::set_user_active(s, admin, second_admin, false); }},
    };
    // Not fatal, so the remaining steps still run, though one failure can upset those that build
    // on it.
    for (const auto& c : cases) EXPECT_NO_THROW(write(c.step)) << c.name;
    // Loads the actor again, because the copy in manager still has the old role.
    EXPECT_EQ(actor_of(manager.id).role_code, "ADMIN");
    // Checks the stored hash, proving that the reset took effect and that disabling the account
    // afterwards left its password in place.
    EXPECT_TRUE(sec::verify_password(pw, user(second_admin).mot_de_passe_hash));
}

}  // namespace
}  // namespace darsova::testing
