/*
 * Stores passwords as salted PBKDF2 strings, signs users in against them with a failure counter
 * and a timed lock, and administers users, roles and role permissions. A successful login yields
 * an Actor carrying the permission codes of the user's role, and the administration functions
 * check that Actor before they write. Changes and their audit entries go through the caller's
 * session and wait for the caller to commit, except that a login refused for a lock or for wrong
 * credentials commits at once. The work factor for new hashes is process-wide state, held in an
 * atomic. Changes to users are guarded so that the last active administrator is neither disabled
 * nor moved to another role.
 */
#include "darsova/services/security.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <QRegularExpression>
#include <algorithm>
#include <atomic>
#include <climits>
#include <map>
#include <stdexcept>
#include <unordered_set>

#include "darsova/database/models.h"
#include "darsova/foundation/clock.h"
#include "darsova/services/audit_service.h"

namespace darsova::services::security {

using audit_service::audit;
using models::Permission;
using models::Role;
using models::RolePermission;
using models::Utilisateur;

namespace {

const QString USERS = QStringLiteral("UTILISATEURS");
const QString ROLES = QStringLiteral("ROLES");
const QString MANAGE_USERS = QStringLiteral("utilisateurs.gerer");
const QString ADMIN = QStringLiteral("ADMIN");

// For messages without parameters; those that carry values build their BusinessError in place.
BusinessError error(const char* key) {
    return BusinessError(QString::fromUtf8(key));
}

// ---- hashing ----

const QString SCHEME = QStringLiteral("pbkdf2_sha256");
constexpr int SALT_BYTES = 16;
// derive always yields this many bytes and verify_password refuses a stored key of another length,
// so changing it would make the existing hashes fail. The salt's length is read back from the
// stored string and is not bound in this way.
constexpr int KEY_BYTES = 32;

// Applies to new hashes only: each stored string carries its own count, so changing this leaves
// older hashes verifiable.
std::atomic<int> g_iterations{PBKDF2_ITERATIONS};

// A QString can hold unpaired surrogates, which have no UTF-8 form.
bool encodable(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate()) {
            if (i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate()) return false;
            // Steps over the low half of a valid pair; otherwise the next turn would take it for a
            // lone surrogate and refuse the text.
            ++i;
        } else if (c.isLowSurrogate()) {
            return false;
        }
    }
    return true;
}

// Returns none when OpenSSL reports a failure. The iteration count must be at least 1, which
// parse_iterations and set_hash_iterations_for_tests both ensure.
std::optional<QByteArray> derive(const QByteArray& password, const QByteArray& salt, int iterations) {
    QByteArray key(KEY_BYTES, '\0');
    const int ok = PKCS5_PBKDF2_HMAC(password.constData(), static_cast<int>(password.size()),
                                     reinterpret_cast<const unsigned char*>(salt.constData()),
                                     static_cast<int>(salt.size()), iterations, EVP_sha256(), KEY_BYTES,
                                     reinterpret_cast<unsigned char*>(key.data()));
    if (ok != 1) return std::nullopt;
    return key;
}

// Standard base64 with its padding, nothing else: a field that is not exactly that is damaged.
std::optional<QByteArray> decode_base64(const QString& text) {
    // Checked before decoding because fromBase64 by default skips characters it does not know
    // instead of failing. "QUI=" passes and "QUI" does not. The empty text passes and decodes to
    // no bytes; as a key it is then refused by the length comparison in verify_password.
    static const QRegularExpression form(
        QStringLiteral(R"(\A(?:[A-Za-z0-9+/]{4})*(?:[A-Za-z0-9+/]{2}==|[A-Za-z0-9+/]{3}=)?\z)"));
    if (!form.match(text).hasMatch()) return std::nullopt;
    return QByteArray::fromBase64(text.toLatin1());
}

std::optional<int> parse_iterations(const QString& text) {
    // Ten digits always fit a qlonglong, so the range test below decides: 2147483647 is accepted,
    // 2147483648 and 0 are refused. The pattern also keeps out the signs and spaces that
    // toLongLong would take.
    static const QRegularExpression digits(QStringLiteral(R"(\A[0-9]{1,10}\z)"));
    if (!digits.match(text).hasMatch()) return std::nullopt;
    bool ok = false;
    const qlonglong n = text.toLongLong(&ok);
    if (!ok || n < 1 || n > INT_MAX) return std::nullopt;
    return static_cast<int>(n);
}

// ---- users and roles ----

std::optional<Role> role_by_code(db::Session& s, const QString& code) {
    return db::select_one<Role>(s, "WHERE code = ?", code);
}

Utilisateur load_user(db::Session& s, std::int64_t user_id) {
    if (auto u = db::find<Utilisateur>(s, user_id)) return std::move(*u);
    throw NotFound(USERS, user_id);
}

// False when two administrators are active, and also when the single active one is somebody else.
// Callers must ask before they write the change, while the user's row still counts.
bool is_only_active_admin(db::Session& s, std::int64_t user_id) {
    const auto admins = _active_admins(s);
    return admins.size() == 1 && admins.front() == user_id;
}

}  // namespace

// The codes come in the order of PERMISSIONS(), not of the query; codes stored in the database but
// absent from that catalogue follow, sorted by code.
std::vector<QString> role_permission_codes(db::Session& s, std::int64_t role_id) {
    const auto rows = db::select<Permission>(
        s, "WHERE id IN (SELECT permission_id FROM ROLE_PERMISSIONS WHERE role_id = ?) ORDER BY code",
        role_id);
    std::vector<QString> out;
    std::vector<QString> others;
    std::unordered_set<QString> held;
    for (const auto& p : rows) held.insert(p.code);
    for (const auto& p : PERMISSIONS())
        if (held.count(p.code)) out.push_back(p.code);
    for (const auto& p : rows)
        if (!PERMISSIONS().contains(p.code)) others.push_back(p.code);
    out.insert(out.end(), others.begin(), others.end());
    return out;
}

// The permissions are read once, here: a later change to the role shows only in an Actor built
// afterwards.
Actor actor_from_user(db::Session& s, const Utilisateur& user) {
    const Role role = db::get<Role>(s, user.role_id);
    Actor a;
    a.id = user.id;
    a.username = user.nom_utilisateur;
    a.full_name = user.nom_complet;
    a.role_code = role.code;
    for (const auto& code : role_permission_codes(s, role.id)) a.permissions.insert(code);
    return a;
}

// ---- Password hashing -------------------------------------------------------------------------

void set_hash_iterations_for_tests(int iterations) {
    // Anything below 1 restores the default count.
    g_iterations = iterations < 1 ? PBKDF2_ITERATIONS : iterations;
}

int hash_iterations() {
    return g_iterations;
}

QString hash_password(const QString& password) {
    // The length is counted in code points, not UTF-16 units: a character stored as a surrogate
    // pair counts once.
    if (password.toUcs4().size() < MIN_PASSWORD_LENGTH) throw error("errors.password_too_short");
    // toUtf8 would put a substitute in place of a lone surrogate, so different passwords could
    // give the same bytes and the same key.
    if (!encodable(password)) throw std::invalid_argument("password has no UTF-8 form");
    QByteArray salt(SALT_BYTES, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), SALT_BYTES) != 1)
        throw std::runtime_error("no random bytes for the password salt");
    // Read once, so that the count written into the string is the one the key was derived with,
    // even if the setting changes meanwhile.
    const int iterations = g_iterations;
    const auto key = derive(password.toUtf8(), salt, iterations);
    if (!key) throw std::runtime_error("password key derivation failed");
    // The form is scheme$iterations$salt$key. The 16 salt bytes take 24 base64 characters and the
    // 32 key bytes take 44; base64 has no '$', so splitting on it gives back exactly four fields.
    return SCHEME + u'$' + QString::number(iterations) + u'$' + QString::fromLatin1(salt.toBase64()) + u'$' +
           QString::fromLatin1(key->toBase64());
}

// A damaged or foreign stored string counts as a mismatch and gives false, not an exception. The
// key is derived again with the salt and count found in the string, not with the current setting.
bool verify_password(const QString& password, const QString& stored) {
    const QStringList fields = stored.split(u'$');
    if (fields.size() != 4 || fields[0] != SCHEME) return false;
    const auto iterations = parse_iterations(fields[1]);
    const auto salt = decode_base64(fields[2]);
    const auto expected = decode_base64(fields[3]);
    if (!iterations || !salt || !expected || !encodable(password)) return false;
    const auto key = derive(password.toUtf8(), *salt, *iterations);
    // The lengths must agree first, since CRYPTO_memcmp reads the same number of bytes from both
    // sides. Its running time does not depend on where the first difference lies.
    if (!key || key->size() != expected->size()) return false;
    return CRYPTO_memcmp(key->constData(), expected->constData(), static_cast<size_t>(key->size())) == 0;
}

// ---- Login ------------------------------------------------------------------------------------

bool has_any_user(db::Session& s) {
    // Disabled users count too, so disabling accounts does not reopen the first-user path of
    // create_user.
    return s.scalar<long long>("SELECT id FROM UTILISATEURS LIMIT 1").has_value();
}

Actor authenticate(db::Session& s, const QString& username, const QString& password) {
    const QString name = username.trimmed();
    auto user = db::select_one<Utilisateur>(s, "WHERE nom_utilisateur = ?", name);
    const QDateTime now = clock::now();
    const Json who = {{"nom_utilisateur", name}};

    // Tested before the password: during a lock even the right password is refused, and the
    // attempt does not touch the counter. The lock has ended once now reaches the stored time.
    if (user && user->bloque_jusqua && *user->bloque_jusqua > now) {
        audit(s, nullptr, QStringLiteral("CONNEXION_BLOQUEE"), USERS, user->id, who);
        // The refusal must leave its trace even though the caller's scope rolls back.
        s.commit();
        throw BusinessError(QStringLiteral("errors.account_locked"),
                            {{QStringLiteral("minutes"), LOCK_MINUTES}});
    }

    if (!user || !verify_password(password, user->mot_de_passe_hash)) {
        if (user) {
            auto failures = user->tentatives_echec + 1;
            if (failures >= MAX_FAILED_LOGINS) {
                user->bloque_jusqua = now.addSecs(LOCK_MINUTES * 60);
                // The lock takes over from the counter, so once it expires the user has the full
                // number of attempts again.
                failures = 0;
            }
            user->tentatives_echec = failures;
            db::update(s, *user);
        }
        // An unknown name has no user id to record; the name that was typed is kept in the
        // details.
        audit(s, nullptr, QStringLiteral("CONNEXION_ECHEC"), USERS,
              user ? i18n::Value(static_cast<long long>(user->id)) : i18n::Value(), who);
        // Without this commit the caller's rollback on the exception would undo the counter, the
        // lock and the audit entry. It commits whatever else is pending in the session as well.
        s.commit();
        throw error("errors.invalid_credentials");
    }

    // These two resets stay in memory until the update below, so a refusal for a disabled account
    // leaves the stored row unchanged.
    user->tentatives_echec = 0;
    user->bloque_jusqua = std::nullopt;
    // The disabled test follows the password test, so only someone who gave the right password
    // learns that the account is disabled.
    const Role role = db::get<Role>(s, user->role_id);
    // Nothing is committed here: the caller's rollback also undoes the counter reset above.
    if (!user->actif || !role.actif) throw error("errors.user_disabled");

    user->derniere_connexion = clock::now();
    db::update(s, *user);
    const Actor actor = actor_from_user(s, *user);
    audit(s, actor, QStringLiteral("CONNEXION"), USERS, user->id);
    return actor;
}

// ---- User administration ----------------------------------------------------------------------

Utilisateur create_user(db::Session& s, const Actor* actor, const QString& full_name, const QString& username,
                        const QString& password, const QString& role_code) {
    // No actor means the creation of the very first user: allowed only while the table is empty,
    // and only with the ADMIN role, since nobody could administer users otherwise.
    if (!actor) {
        if (has_any_user(s)) throw PermissionDenied(MANAGE_USERS);
        if (role_code != ADMIN) throw error("errors.first_user_admin");
    } else {
        actor->require(MANAGE_USERS);
    }
    // authenticate trims the name in the same way, so the stored name and the typed one stay
    // comparable.
    const QString name = username.trimmed();
    const QString full = full_name.trimmed();
    if (name.isEmpty() || full.isEmpty()) throw error("errors.required_fields");
    if (s.scalar<long long>("SELECT id FROM UTILISATEURS WHERE nom_utilisateur = ?", name))
        throw BusinessError(QStringLiteral("errors.username_taken"), {{QStringLiteral("username"), name}});
    const auto role = role_by_code(s, role_code);
    if (!role) throw error("errors.role_unknown");
    // Hashed before anything is inserted: a password that is too short ends the call with no row
    // written.
    const QString hash = hash_password(password);

    Utilisateur u;
    u.nom_complet = full;
    u.nom_utilisateur = name;
    u.mot_de_passe_hash = hash;
    u.role_id = role->id;
    u.actif = true;
    u.tentatives_echec = 0;
    u.langue = QStringLiteral("fr");
    db::insert(s, u);
    audit(s, actor, QStringLiteral("CREATION"), USERS, u.id,
          Json{{"nom_utilisateur", name}, {"role", role_code}});
    return u;
}

Utilisateur create_user(db::Session& s, const Actor& actor, const QString& full_name, const QString& username,
                        const QString& password, const QString& role_code) {
    return create_user(s, &actor, full_name, username, password, role_code);
}

void change_password(db::Session& s, const Actor& actor, std::int64_t user_id, const QString& new_password,
                     const std::optional<QString>& current_password) {
    const bool own = user_id == actor.id;
    if (!own) actor.require(MANAGE_USERS);
    Utilisateur u = load_user(s, user_id);
    // Changing one's own password takes the current one, even for a holder of the user management
    // permission; changing another user's does not.
    if (own && (!current_password || !verify_password(*current_password, u.mot_de_passe_hash)))
        throw error("errors.current_password_wrong");
    u.mot_de_passe_hash = hash_password(new_password);
    // The failure counter and the lock are left as they are.
    db::update(s, u);
    audit(s, actor, QStringLiteral("MOT_DE_PASSE"), USERS, user_id);
}

// The role's own actif flag is not tested; set_role_active refuses to change the ADMIN role.
std::vector<std::int64_t> _active_admins(db::Session& s) {
    std::vector<std::int64_t> out;
    s.each(
        "SELECT u.id FROM UTILISATEURS u JOIN ROLES r ON r.id = u.role_id WHERE u.actif = 1 AND r.code = ?",
        [&](const db::Statement& st) { out.push_back(st.column_int64(0)); }, ADMIN);
    return out;
}

void set_user_active(db::Session& s, const Actor& actor, std::int64_t user_id, bool active) {
    actor.require(MANAGE_USERS);
    if (!active && user_id == actor.id) throw error("errors.cannot_disable_self");
    Utilisateur u = load_user(s, user_id);
    if (!active) {
        const Role role = db::get<Role>(s, u.role_id);
        // Since nobody can disable their own account, this is reached by an actor who manages
        // users through a role other than ADMIN.
        if (role.code == ADMIN && is_only_active_admin(s, user_id)) throw error("errors.last_admin");
    }
    u.actif = active;
    db::update(s, u);
    audit(s, actor, active ? QStringLiteral("ACTIVATION") : QStringLiteral("DESACTIVATION"), USERS, user_id);
}

Utilisateur update_user(db::Session& s, const Actor& actor, std::int64_t user_id, const QString& full_name,
                        const QString& role_code) {
    actor.require(MANAGE_USERS);
    Utilisateur u = load_user(s, user_id);
    // Only an active role can be given. A user whose present role is disabled must therefore be
    // moved to an active one even when only the name changes.
    const auto role = db::select_one<Role>(s, "WHERE code = ? AND actif = 1", role_code);
    if (!role) throw error("errors.role_unknown");
    const QString full = full_name.trimmed();
    if (full.isEmpty()) throw error("errors.required_fields");
    // Read before role_id is overwritten, for the administrator guard and for the audit entry.
    const QString previous = db::get<Role>(s, u.role_id).code;
    if (previous == ADMIN && role->code != ADMIN && is_only_active_admin(s, user_id))
        throw error("errors.last_admin");
    u.nom_complet = full;
    u.role_id = role->id;
    db::update(s, u);
    audit(s, actor, QStringLiteral("MODIFICATION"), USERS, user_id,
          Json{{"role_avant", previous}, {"role", role->code}});
    return u;
}

// ---- Role administration ----------------------------------------------------------------------

Role save_role(db::Session& s, const Actor& actor, const QString& code, const QString& libelle_fr,
               const QString& libelle_ar, const std::vector<QString>& permission_codes,
               std::optional<std::int64_t> role_id) {
    actor.require(MANAGE_USERS);

    // Collected in a set so that one error names every unknown code once, in sorted order.
    std::set<QString> unknown;
    for (const auto& c : permission_codes)
        if (!PERMISSIONS().contains(c)) unknown.insert(c);
    if (!unknown.empty()) {
        QStringList list(unknown.begin(), unknown.end());
        throw BusinessError(QStringLiteral("errors.permission_unknown"),
                            {{QStringLiteral("codes"), list.join(QStringLiteral(", "))}});
    }

    Role role;
    // An identifier of 0 means a new role, as does none.
    const bool editing = role_id && *role_id != 0;
    if (editing) {
        auto found = db::find<Role>(s, *role_id);
        if (!found) throw NotFound(ROLES, *role_id);
        if (found->code == ADMIN) throw error("errors.admin_role_locked");
        role = std::move(*found);  // an existing role keeps its code
    } else {
        if (role_by_code(s, code))
            throw BusinessError(QStringLiteral("errors.duplicate"), {{QStringLiteral("value"), code}});
        role.code = code;
        role.systeme = false;
        role.actif = true;
    }
    role.libelle_fr = libelle_fr;
    role.libelle_ar = libelle_ar;
    // Written before the links, which need the role's identifier.
    if (editing)
        db::update(s, role);
    else
        db::insert(s, role);

    // Replace the whole permission set: drop the links not wanted, add the missing ones.
    const std::set<QString> wanted_codes(permission_codes.begin(), permission_codes.end());
    std::set<std::int64_t> wanted;
    for (const auto& p : db::select<Permission>(s, ""))
        if (wanted_codes.count(p.code)) wanted.insert(p.id);
    std::set<std::int64_t> held;
    // With permissions 1 and 2 linked and 2 and 3 wanted, link 1 is removed, link 2 is left
    // untouched and link 3 is inserted below.
    for (const auto& link : db::select<RolePermission>(s, "WHERE role_id = ?", role.id)) {
        if (wanted.count(link.permission_id))
            held.insert(link.permission_id);
        else
            db::remove(s, link);
    }
    for (const auto id : wanted) {
        if (held.count(id)) continue;
        RolePermission link;
        link.role_id = role.id;
        link.permission_id = id;
        db::insert(s, link);
    }

    // A sorted copy, so the audit entry does not depend on the order in which the codes were
    // given.
    std::vector<QString> given = permission_codes;
    std::sort(given.begin(), given.end());
    audit(s, actor, QStringLiteral("ROLE"), ROLES, role.id, Json{{"permissions", given}});
    return role;
}

void set_role_active(db::Session& s, const Actor& actor, std::int64_t role_id, bool active) {
    actor.require(MANAGE_USERS);
    auto role = db::find<Role>(s, role_id);
    if (!role) throw NotFound(ROLES, role_id);
    if (role->code == ADMIN) throw error("errors.admin_role_locked");
    // authenticate refuses users of an inactive role, so a role with active users cannot be
    // switched off; disabled users do not hold it back.
    if (!active &&
        s.scalar<long long>("SELECT id FROM UTILISATEURS WHERE role_id = ? AND actif = 1 LIMIT 1", role_id))
        throw error("errors.role_in_use");
    role->actif = active;
    db::update(s, *role);
    audit(s, actor, active ? QStringLiteral("ROLE_ACTIF") : QStringLiteral("ROLE_INACTIF"), ROLES, role_id);
}

}  // namespace darsova::services::security
