#pragma once
// Access control: the permission catalogue and default roles, the acting user, password hashing,
// login with lock-out, and the administration of users and roles.
#include <QString>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "darsova/database/access_catalogue.h"
#include "darsova/foundation/errors.h"

namespace darsova::db {
class Session;
}
namespace darsova::models {
struct Role;
struct Utilisateur;
}  // namespace darsova::models

namespace darsova::services::security {

// The user who performs an operation: a snapshot taken at login (later role changes apply at the
// next login). Writing services take it second and call require() before changing anything.
struct Actor {
    std::int64_t id = 0;
    QString username;
    QString full_name;
    QString role_code;
    std::set<QString> permissions;

    // Exact match of the whole code: no wildcard, no area-wide grant, no role that bypasses it.
    bool can(const QString& perm) const { return permissions.count(perm) > 0; }
    void require(const QString& perm) const {
        if (!can(perm)) throw PermissionDenied(perm);
    }
};

// ---- Permission catalogue and default roles (kept with the database, whose seed writes them) --

using db::_all;
using db::DEFAULT_ROLES;
using db::DefaultRole;
using db::PermissionCatalogue;
using db::PermissionCode;
using db::PERMISSIONS;

// Builds the actor of a stored user: its role's code and the codes of the permissions linked to
// that role. Tests neither the user's nor the role's active flag.
Actor actor_from_user(db::Session& s, const models::Utilisateur& user);

// ---- Password hashing -------------------------------------------------------------------------
// Stored form: "pbkdf2_sha256$<iterations>$<base64 salt of 16 bytes>$<base64 key of 32 bytes>".

inline constexpr int PBKDF2_ITERATIONS = 600000;
inline constexpr int MIN_PASSWORD_LENGTH = 8;

// The stored form of a new password; "errors.password_too_short" below 8 characters (counted as
// Unicode characters, spaces included).
QString hash_password(const QString& password);
// True when the password matches the stored form, with the iteration count stored in it. Never
// throws: a damaged form or another scheme is simply false.
bool verify_password(const QString& password, const QString& stored);

// The iteration count used for new hashes in this process. Tests lower it (hashing at the real
// count takes a noticeable fraction of a second); a value below 1 restores PBKDF2_ITERATIONS.
void set_hash_iterations_for_tests(int iterations);
int hash_iterations();

// ---- Login ------------------------------------------------------------------------------------

inline constexpr int MAX_FAILED_LOGINS = 5;
inline constexpr int LOCK_MINUTES = 15;

// Turns a typed name and password into the acting user. On a locked account or wrong credentials
// it commits the session itself (so that the counter, the lock and the audit record survive the
// caller's rollback) and then throws; the refusal of a disabled account or role commits nothing.
Actor authenticate(db::Session& s, const QString& username, const QString& password);
// True when at least one account exists, active or not.
bool has_any_user(db::Session& s);

// ---- User administration ----------------------------------------------------------------------

// Creates an account. Without an actor only the very first account can be made, and it must have
// the role "ADMIN"; with one, "utilisateurs.gerer" is demanded.
models::Utilisateur create_user(db::Session& s, const Actor* actor, const QString& full_name,
                                const QString& username, const QString& password, const QString& role_code);
models::Utilisateur create_user(db::Session& s, const Actor& actor, const QString& full_name,
                                const QString& username, const QString& password, const QString& role_code);

// Sets a new password. Resetting another user's password demands "utilisateurs.gerer". Changing
// one's own demands no permission but the current password (checked like a login, without
// touching the failure counter or the lock): otherwise anyone at an unattended session could take
// the account over. Refused with "errors.current_password_wrong".
void change_password(db::Session& s, const Actor& actor, std::int64_t user_id, const QString& new_password,
                     const std::optional<QString>& current_password = std::nullopt);

void set_user_active(db::Session& s, const Actor& actor, std::int64_t user_id, bool active);
models::Utilisateur update_user(db::Session& s, const Actor& actor, std::int64_t user_id,
                                const QString& full_name, const QString& role_code);
// The identifiers of the active users whose role has the code "ADMIN" (the role's own flag is
// not tested).
std::vector<std::int64_t> _active_admins(db::Session& s);

// ---- Role administration ----------------------------------------------------------------------

// Creates (no role_id, or 0) or edits a role and replaces its permission set. The role "ADMIN"
// cannot be edited; an edited role keeps its code.
models::Role save_role(db::Session& s, const Actor& actor, const QString& code, const QString& libelle_fr,
                       const QString& libelle_ar, const std::vector<QString>& permission_codes,
                       std::optional<std::int64_t> role_id = std::nullopt);
void set_role_active(db::Session& s, const Actor& actor, std::int64_t role_id, bool active);

// The permission codes linked to a role, in catalogue order (codes no longer in the catalogue
// last, in text order).
std::vector<QString> role_permission_codes(db::Session& s, std::int64_t role_id);

}  // namespace darsova::services::security

namespace darsova::services {
using security::Actor;
}
