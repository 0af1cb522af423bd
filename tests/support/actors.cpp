/*
 * Builds the acting users that tests pass to the services. The stored kinds insert an account
 * first, then copy its identifier and names into an Actor whose permission set is the one the
 * caller gave. actor_with also creates a role granting those codes, while make_actor relies on the
 * existing ADMIN role and is the base of numbered_actor and administrator. The remaining kinds
 * read a stored account, narrow an actor already built, or fill in a snapshot without touching the
 * database.
 */
#include "support/actors.h"

#include <utility>

#include "darsova/database/engine.h"
#include "darsova/database/models/admin.h"

namespace darsova::testing {

std::set<QString> every_permission() {
    std::set<QString> out;
    for (const auto& p : services::security::PERMISSIONS()) out.insert(p.code);
    return out;
}

std::set<QString> every_permission_but(const std::set<QString>& left_out) {
    auto out = every_permission();
    for (const auto& p : left_out) out.erase(p);
    return out;
}

namespace {

// The number of the next "user<n>": each test's fresh database starts again at 1.
long long next_user_number(db::Session& s) {
    // Counts names rather than reading the highest number: with user1 and user2 stored the result
    // is 3. Names such as "testeur" do not match the pattern, and the numbers stay free only while
    // no numbered user is deleted.
    return 1 +
           s.scalar<long long>("SELECT COUNT(*) FROM UTILISATEURS WHERE nom_utilisateur GLOB 'user[0-9]*'")
               .value_or(0);
}

}  // namespace

services::Actor actor_with(db::Session& s, const std::set<QString>& permissions) {
    const long long n = next_user_number(s);
    models::Role role;
    role.code = QStringLiteral("R%1").arg(n);
    role.libelle_fr = role.code;
    role.libelle_ar = role.code;
    // The role goes in first because the grants and the user below both need its identifier.
    db::insert(s, role);
    // A code that is not in PERMISSIONS selects no row, so it is granted to the role by nothing
    // here and stays in the snapshot alone.
    for (const auto& code : permissions)
        s.exec(
            "INSERT INTO ROLE_PERMISSIONS (role_id, permission_id) SELECT ?, id FROM PERMISSIONS WHERE code "
            "= ?",
            role.id, code);
    models::Utilisateur u;
    u.nom_complet = QStringLiteral("Utilisateur %1").arg(n);
    u.nom_utilisateur = QStringLiteral("user%1").arg(n);
    u.mot_de_passe_hash = QStringLiteral("x");
    u.role_id = role.id;
    db::insert(s, u);
    services::Actor a;
    a.id = u.id;
    a.username = u.nom_utilisateur;
    a.full_name = u.nom_complet;
    a.role_code = role.code;
    a.permissions = permissions;
    return a;
}

services::Actor make_actor(db::Session& s, const std::set<QString>& permissions, const QString& username) {
    models::Utilisateur u;
    u.nom_complet = QStringLiteral("Utilisateur de test");
    u.nom_utilisateur = username;
    u.mot_de_passe_hash = QStringLiteral("pbkdf2_sha256$1$c2Vs$a2V5");
    u.role_id = s.scalar<long long>("SELECT id FROM \"ROLES\" WHERE code = 'ADMIN'").value_or(0);
    db::insert(s, u);
    services::Actor a;
    a.id = u.id;
    a.username = username;
    a.full_name = u.nom_complet;
    // The snapshot says TEST although the stored role is ADMIN; administrator replaces it
    // afterwards.
    a.role_code = QStringLiteral("TEST");
    a.permissions = permissions;
    return a;
}

services::Actor numbered_actor(db::Session& s, const std::set<QString>& permissions) {
    return make_actor(s, permissions, QStringLiteral("user%1").arg(next_user_number(s)));
}

services::Actor administrator(db::Session& s, const QString& username) {
    services::Actor a = make_actor(s, every_permission(), username);
    a.role_code = QStringLiteral("ADMIN");
    return a;
}

services::Actor signed_in(db::Session& s, std::int64_t user_id) {
    return services::security::actor_from_user(s, db::get<models::Utilisateur>(s, user_id));
}

services::Actor with_only(services::Actor who, std::set<QString> permissions) {
    // The actor was taken by value, so the caller's own copy keeps its permissions.
    who.permissions = std::move(permissions);
    return who;
}

services::Actor unstored_actor(const std::set<QString>& permissions, const QString& full_name,
                               const QString& username) {
    services::Actor a;
    a.id = 1;
    a.username = username;
    a.full_name = full_name;
    a.role_code = QStringLiteral("TEST");
    a.permissions = permissions;
    return a;
}

}  // namespace darsova::testing
