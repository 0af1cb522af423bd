// Role administration: creating and editing roles with their permission sets, the locked ADMIN
// role, and disabling roles that no active user holds.
#include <gtest/gtest.h>

#include "test_security_fixture.h"

namespace darsova::testing {
namespace {

using darsova::BusinessError;
using services::Actor;
namespace sec = services::security;

// Exercises the role services against a seeded database, with each change made inside write and
// each check made by a separate read afterwards. The helpers turn the outcome into plain values:
// save gives an error key or an empty text, and held reads the permission codes back for
// comparison. Most tests rely on seeded codes such as ADMIN, DIRECTION or PEDAGOGIE, so renaming
// one in the seed breaks them. Several also look at the journal, where a successful change leaves
// an entry.
class RoleAdmin : public AccessTest {
  protected:
    std::vector<QString> codes(std::initializer_list<const char*> items) {
        std::vector<QString> out;
        for (const char* i : items) out.push_back(QString::fromUtf8(i));
        return out;
    }
    // The query result is dereferenced without a check, so the code passed must already exist in
    // ROLES.
    std::int64_t role_id(const char* code) {
        return read([&](db::Session& s) {
            return *s.scalar<long long>("SELECT id FROM ROLES WHERE code = ?", code);
        });
    }
    // The tests compare this list with vector equality, so order counts. The order is neither that
    // of the call nor alphabetical: one test gives finances before dashboard and gets dashboard
    // first, another expects eleves before audit.
    std::vector<QString> held(std::int64_t id) {
        return read([&](db::Session& s) { return sec::role_permission_codes(s, id); });
    }
    // Returns an empty text on success and the error key on a BusinessError; another kind of
    // exception passes through and fails the test. Without an id the call creates a role. The
    // labels are fixed, so a successful edit also overwrites the stored ones.
    QString save(const QString& code, const std::vector<QString>& perms,
                 std::optional<std::int64_t> id = {}) {
        try {
            write([&](db::Session& s) {
                sec::save_role(s, admin, code, QStringLiteral("Libellé"), QStringLiteral("تسمية"), perms, id);
            });
            return {};
        } catch (const BusinessError& e) {
            return e.key();
        }
    }
};

TEST_F(RoleAdmin, CreatesARoleWithExactlyTheGivenPermissions) {
    const auto role = write([&](db::Session& s) {
        // finances.encaisser is given twice on purpose: the role ends up holding two codes, while
        // the journal entry lists three.
        return sec::save_role(s, admin, QStringLiteral("CAISSE"), QStringLiteral("Caisse"),
                              QStringLiteral("الصندوق"),
                              codes({"finances.encaisser", "dashboard.voir", "finances.encaisser"}));
    });
    EXPECT_EQ(role.code, "CAISSE");
    EXPECT_FALSE(role.systeme);
    EXPECT_TRUE(role.actif);
    EXPECT_EQ(held(role.id), codes({"dashboard.voir", "finances.encaisser"}));
    const auto rows = journal(QStringLiteral("ROLE"));
    // A fatal assertion, because the lines below index rows[0] and must not run on an empty list.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].entite, "ROLES");
    EXPECT_EQ(rows[0].entite_id, QString::number(role.id));
    // The audit text is sorted but keeps the repeated code, so it records the request rather than
    // the resulting set.
    EXPECT_EQ(rows[0].details,
              R"({"permissions": ["dashboard.voir", "finances.encaisser", "finances.encaisser"]})");
}

TEST_F(RoleAdmin, UnknownCodesAreListedSortedAndNothingIsCreated) {
    try {
        write([&](db::Session& s) {
            // One valid code is mixed with two unknown ones, zz.faux appearing twice. The error
            // must name each unknown code once, in sorted order, and leave eleves.voir out, which
            // gives "aa.faux, zz.faux".
            sec::save_role(s, admin, QStringLiteral("NEW"), QStringLiteral("N"), QStringLiteral("N"),
                           codes({"zz.faux", "eleves.voir", "aa.faux", "zz.faux"}));
        });
        FAIL();
    } catch (const BusinessError& e) {
        EXPECT_EQ(e.key(), "errors.permission_unknown");
        EXPECT_EQ(e.param("codes").text(), "aa.faux, zz.faux");
    }
    // The valid code in the list must not have led to a partly created role.
    EXPECT_EQ(count("ROLES", "WHERE code = 'NEW'"), 0);
}

TEST_F(RoleAdmin, EditingReplacesPermissionsAndKeepsTheCode) {
    const auto direction = role_id("DIRECTION");
    // With an id given, the code argument has no effect: DIRECTION stays DIRECTION although
    // AUTRE_CODE is passed.
    EXPECT_EQ(save(QStringLiteral("AUTRE_CODE"), codes({"eleves.voir", "audit.voir"}), direction), "");
    EXPECT_EQ(held(direction), codes({"eleves.voir", "audit.voir"}));
    const auto r = read([&](db::Session& s) { return db::get<models::Role>(s, direction); });
    EXPECT_EQ(r.code, "DIRECTION");
    EXPECT_EQ(r.libelle_fr, "Libellé");
    // The flag survives the edit, so a role marked systeme can have its labels and permissions
    // changed.
    EXPECT_TRUE(r.systeme);
    // Editing SECRETARIAT with the code of an existing role is no duplicate: the code is ignored.
    EXPECT_EQ(save(QStringLiteral("DIRECTION"), {}, role_id("SECRETARIAT")), "");
    // An empty list takes every permission away; it does not mean "leave them as they are".
    EXPECT_TRUE(held(role_id("SECRETARIAT")).empty());
}

TEST_F(RoleAdmin, RefusalsOfSaveRole) {
    // Disabled directly in SQL so that the duplicate check below meets an inactive role: its code
    // stays reserved.
    write([](db::Session& s) { s.exec("UPDATE ROLES SET actif = 0 WHERE code = 'PEDAGOGIE'"); });
    std::vector<QString> all_codes;
    // The complete catalogue is offered for ADMIN, which shows that the lock does not depend on a
    // permission being removed.
    for (const auto& p : sec::PERMISSIONS()) all_codes.push_back(p.code);
    EXPECT_EQ(save(QStringLiteral("ADMIN"), all_codes, role_id("ADMIN")), "errors.admin_role_locked");
    EXPECT_EQ(save(QStringLiteral("PEDAGOGIE"), {}), "errors.duplicate");
    EXPECT_EQ(save(QStringLiteral("X"), {}, 999), "errors.not_found");
    EXPECT_EQ(save(QStringLiteral("X"), {}, 0), "");  // 0 means a new role
    // This actor may view users but not manage them, and the error names the permission that was
    // lacking.
    const auto denied = business_error([&] {
        write([&](db::Session& s) {
            sec::save_role(s, admin_with({QStringLiteral("utilisateurs.voir")}), QStringLiteral("Y"),
                           QStringLiteral("Y"), QStringLiteral("Y"), {});
        });
    });
    EXPECT_EQ(denied.param("permission").text(), "utilisateurs.gerer");
}

TEST_F(RoleAdmin, BlankCodeOrLabelsAreRefusedAndNothingIsStored) {
    // Each case leaves one text blank; field is the name the error must report for it.
    struct Case {
        const char* code;
        const char* fr;
        const char* ar;
        const char* field;
    };
    const Case cases[] = {{"  ", "Libellé", "تسمية", "code"},
                          {" -- ", "Libellé", "تسمية", "code"},  // blank once normalised
                          {"NOUVEAU", " ", "تسمية", "libelle_fr"},
                          {"NOUVEAU", "Libellé", "", "libelle_ar"}};
    // All roles are counted, before and after, so a row stored under an unexpected code would show
    // up too.
    const auto before =
        read([](db::Session& s) { return *s.scalar<long long>("SELECT COUNT(*) FROM ROLES"); });
    for (const auto& c : cases) {
        try {
            write([&](db::Session& s) {
                // The permission code is a valid one, so the blank text is the sole ground for
                // refusal.
                sec::save_role(s, admin, QString::fromUtf8(c.code), QString::fromUtf8(c.fr),
                               QString::fromUtf8(c.ar), codes({"eleves.voir"}));
            });
            // Non-fatal, so the remaining cases still run after one is wrongly accepted.
            ADD_FAILURE() << "accepted " << c.field;
        } catch (const BusinessError& e) {
            EXPECT_EQ(e.key(), "errors.field_required");
            ASSERT_EQ(e.params().size(), 1u);
            EXPECT_EQ(e.params()[0].second.text(), QString::fromLatin1(c.field));
        }
    }
    const auto after =
        read([](db::Session& s) { return *s.scalar<long long>("SELECT COUNT(*) FROM ROLES"); });
    EXPECT_EQ(after, before);
}

// Whoever calls it, the service stores a new role's code normalised, and tests that form for
// duplicates; an edited role keeps its stored code.
TEST_F(RoleAdmin, ANewRolesCodeIsStoredNormalised) {
    const auto role = write([&](db::Session& s) {
        // Spaces and the hyphen disappear and letters become capitals, accents included: " resp
        // péd-2 " gives RESPPÉD2.
        return sec::save_role(s, admin, QStringLiteral(" resp péd-2 "), QStringLiteral("Responsable"),
                              QStringLiteral("مسؤول"), {});
    });
    EXPECT_EQ(role.code, QStringLiteral("RESPPÉD2"));
    EXPECT_EQ(count("ROLES", "WHERE code = 'RESPPÉD2'"), 1);
    const auto dup = business_error([&] {
        write([&](db::Session& s) {
            // Lower case on purpose: it collides with the seeded PEDAGOGIE only once normalised,
            // and the error carries the normalised form.
            sec::save_role(s, admin, QStringLiteral("pedagogie"), QStringLiteral("P"), QStringLiteral("P"),
                           {});
        });
    });
    EXPECT_EQ(dup.key(), "errors.duplicate");
    EXPECT_EQ(dup.param("value").text(), "PEDAGOGIE");
    EXPECT_EQ(save(QStringLiteral(" -- "), {}, role.id), "");  // the code of an edited role is ignored
}

TEST_F(RoleAdmin, DisablingARoleWaitsUntilNoActiveUserHoldsIt) {
    const auto secr = role_id("SECRETARIAT");
    const auto id = make_user(QStringLiteral("sara"), QStringLiteral("SECRETARIAT"));
    // Gives the error key, or an empty text when the change went through, so a whole sequence of
    // calls reads as a list of outcomes.
    const auto set_active = [&](std::int64_t role, bool active) -> QString {
        try {
            write([&](db::Session& s) { sec::set_role_active(s, admin, role, active); });
            return {};
        } catch (const BusinessError& e) {
            return e.key();
        }
    };
    EXPECT_EQ(set_active(secr, false), "errors.role_in_use");
    // The account keeps its role and is merely disabled, which is enough to free SECRETARIAT.
    write([&](db::Session& s) { sec::set_user_active(s, admin, id, false); });
    EXPECT_EQ(set_active(secr, false), "");
    EXPECT_EQ(set_active(secr, true), "");
    // ADMIN is refused in both directions, even when the request would change nothing.
    EXPECT_EQ(set_active(role_id("ADMIN"), true), "errors.admin_role_locked");
    EXPECT_EQ(set_active(role_id("ADMIN"), false), "errors.admin_role_locked");
    EXPECT_EQ(set_active(4242, true), "errors.not_found");
    // Of the six calls above two succeed, and each leaves one entry; the four refusals leave none
    // under these actions.
    ASSERT_EQ(journal(QStringLiteral("ROLE_INACTIF")).size(), 1u);
    EXPECT_EQ(journal(QStringLiteral("ROLE_INACTIF"))[0].entite_id, QString::number(secr));
    EXPECT_EQ(journal(QStringLiteral("ROLE_ACTIF")).size(), 1u);
}

TEST_F(RoleAdmin, ARoleWithoutPermissionsSignsInButCanNothing) {
    const auto role = write([&](db::Session& s) {
        return sec::save_role(s, admin, QStringLiteral("VIDE"), QStringLiteral("Vide"),
                              QStringLiteral("فارغ"), {});
    });
    make_user(QStringLiteral("vide"), QStringLiteral("VIDE"), QStringLiteral("mot-de-passe"));
    // Signing in needs an active account and the right password, not a permission, so an empty
    // role still yields an Actor.
    const Actor a = sec::authenticate(QStringLiteral("vide"), QStringLiteral("mot-de-passe"));
    EXPECT_TRUE(a.permissions.empty());
    EXPECT_EQ(a.role_code, "VIDE");
    const auto e = business_error([&] { a.require(QStringLiteral("dashboard.voir")); });
    EXPECT_EQ(e.key(), "errors.permission_denied");
    EXPECT_EQ(e.param("permission").text(), "dashboard.voir");
    (void)role;
}

TEST_F(RoleAdmin, AnActorIsASnapshotOfItsRole) {
    const auto id = make_user(QStringLiteral("compta"), QStringLiteral("COMPTABILITE"));
    // The permissions are held by the Actor from the moment it is built. The edit below does not
    // reach this one; an Actor built afterwards sees the reduced set.
    const Actor before = actor_of(id);
    ASSERT_TRUE(before.can("finances.encaisser"));
    save(QStringLiteral("COMPTABILITE"), codes({"dashboard.voir"}), role_id("COMPTABILITE"));
    EXPECT_TRUE(before.can("finances.encaisser"));
    EXPECT_FALSE(actor_of(id).can("finances.encaisser"));
}

TEST_F(RoleAdmin, TheSeededAdministratorHoldsEveryCode) {
    // A fixed count, to be updated whenever the number of permissions held by the administrator
    // changes.
    EXPECT_EQ(admin.permissions.size(), 66u);
    EXPECT_TRUE(admin.can("utilisateurs.gerer"));
    EXPECT_EQ(admin.role_code, "ADMIN");
}

}  // namespace
}  // namespace darsova::testing
