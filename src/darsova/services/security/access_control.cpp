#include "darsova/services/security/access_control.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <QRegularExpression>
#include <algorithm>
#include <atomic>
#include <climits>
#include <map>
#include <stdexcept>
#include <unordered_set>

#include "darsova/database/engine.h"
#include "darsova/database/models/admin.h"
#include "darsova/foundation/clock.h"
#include "darsova/services/security/audit_journal.h"
#include "darsova/services/security/pbkdf2.h"

namespace darsova::services::security {

using models::Permission;
using models::Role;
using models::RolePermission;
using models::Utilisateur;

namespace {

const QString USERS = QStringLiteral("UTILISATEURS");
const QString ROLES = QStringLiteral("ROLES");
const QString MANAGE_USERS = perm::UTILISATEURS_GERER;
const QString ADMIN = QStringLiteral("ADMIN");

BusinessError error(const char* key) {
    return BusinessError(QString::fromUtf8(key));
}

// ---- hashing ----

const QString SCHEME = QStringLiteral("pbkdf2_sha256");
constexpr int SALT_BYTES = 16;
constexpr int KEY_BYTES = 32;

std::atomic<int> g_iterations{PBKDF2_ITERATIONS};
std::function<void(int)> g_derivation_observer;

// A QString can hold unpaired surrogates, which have no UTF-8 form.
bool encodable(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate()) {
            if (i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate()) return false;
            ++i;
        } else if (c.isLowSurrogate()) {
            return false;
        }
    }
    return true;
}

std::optional<QByteArray> derive(const QByteArray& password, const QByteArray& salt, int iterations) {
    if (g_derivation_observer) g_derivation_observer(iterations);
    return pbkdf2_sha256(password, salt, iterations, KEY_BYTES);
}

// Standard base64 with its padding, nothing else: a field that is not exactly that is damaged.
std::optional<QByteArray> decode_base64(const QString& text) {
    static const QRegularExpression form(
        QStringLiteral(R"(\A(?:[A-Za-z0-9+/]{4})*(?:[A-Za-z0-9+/]{2}==|[A-Za-z0-9+/]{3}=)?\z)"));
    if (!form.match(text).hasMatch()) return std::nullopt;
    return QByteArray::fromBase64(text.toLatin1());
}

std::optional<int> parse_iterations(const QString& text) {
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

bool is_only_active_admin(db::Session& s, std::int64_t user_id) {
    const auto admins = active_admins(s);
    return admins.size() == 1 && admins.front() == user_id;
}

// ---- the account as it is now ----

// What a signed-in account is in the database now: read once per write transaction, so that a
// write that demands several codes, or journals several rows, reads it once.
struct LiveAccount {
    bool active = false;  // the account exists and it and its role are active
    QString role_code;
    std::unordered_set<QString> codes;
};

struct LiveCache {
    const db::Session* session = nullptr;
    std::int64_t actor_id = 0;
    LiveAccount account;
};
thread_local LiveCache t_live;

// One indexed read: the account by its key, its role, and the role's links by the role.
const LiveAccount& live_account(db::Session& s, const Actor& actor) {
    if (t_live.session == &s && t_live.actor_id == actor.id) return t_live.account;
    LiveAccount now;
    s.each(
        "SELECT u.actif, r.actif, r.code, p.code FROM UTILISATEURS u JOIN ROLES r ON r.id = u.role_id "
        "LEFT JOIN ROLE_PERMISSIONS rp ON rp.role_id = r.id "
        "LEFT JOIN PERMISSIONS p ON p.id = rp.permission_id WHERE u.id = ?",
        [&](const db::Statement& st) {
            now.active = st.column_int64(0) != 0 && st.column_int64(1) != 0;
            now.role_code = st.column_text(2);
            if (!st.is_null(3)) now.codes.insert(st.column_text(3));
        },
        actor.id);
    const bool registered = t_live.session == &s;
    t_live = {&s, actor.id, std::move(now)};
    // The transaction's end forgets it: the next one reads the account again.
    if (!registered) s.on_end([](bool) { t_live = LiveCache{}; });
    return t_live.account;
}

// The account as it is now when a write session is open on this thread; none otherwise (a read
// shows what the window was built for).
const LiveAccount* live_in_write(const Actor& actor) {
    db::Session* s = db::Session::current();
    if (!s || !s->is_write()) return nullptr;
    const LiveAccount& now = live_account(*s, actor);
    if (!now.active) throw SessionEnded();
    return &now;
}

// ---- what an actor may give ----

void require_admin(const Actor& actor) {
    if (actor.role_code != ADMIN) throw PermissionDenied(ADMIN);
    if (const auto* now = live_in_write(actor); now && now->role_code != ADMIN) throw PermissionDenied(ADMIN);
}

// Every catalogue code given must be held, checked in catalogue order so that the refusal always
// names the same code. A code no longer in the catalogue guards nothing.
void require_held(const Actor& actor, const std::vector<QString>& codes) {
    const std::set<QString> given(codes.begin(), codes.end());
    for (const auto& p : PERMISSIONS())
        if (given.count(p.code)) actor.require(p.code);
}

// Giving an account a role gives it every code of that role.
void require_may_give(db::Session& s, const Actor& actor, const Role& role) {
    if (role.code == ADMIN) require_admin(actor);
    require_held(actor, role_permission_codes(s, role.id));
}

// ---- login ----

const QString FAILED = QStringLiteral("CONNEXION_ECHEC");
const QString LOCKED = QStringLiteral("CONNEXION_BLOQUEE");

bool locked_at(const Utilisateur& u, const QDateTime& now) {
    return u.bloque_jusqua && *u.bloque_jusqua > now;
}

BusinessError locked_error() {
    return BusinessError(QStringLiteral("errors.account_locked"),
                         {{QStringLiteral("minutes"), LOCK_MINUTES}});
}

CredentialState state_of(const QString& name, const std::optional<Utilisateur>& user) {
    CredentialState st;
    st.username = name;
    if (user) {
        st.user_id = user->id;
        st.stored_hash = user->mot_de_passe_hash;
        st.locked = locked_at(*user, clock::now());
    }
    return st;
}

// A wrong password of an existing account: one more failure, and the lock at the fifth in a row.
void count_failure(db::Session& s, Utilisateur& user, const QDateTime& now) {
    auto failures = user.tentatives_echec + 1;
    if (failures >= MAX_FAILED_LOGINS) {
        user.bloque_jusqua = now.addSecs(LOCK_MINUTES * 60);
        failures = 0;
    }
    user.tentatives_echec = failures;
    db::update(s, user);
}

// The password was checked against another stored form than the account has now, or not at all.
bool stale(const Utilisateur& user, const CredentialState& state, std::optional<bool> ok) {
    return !ok || user.mot_de_passe_hash != state.stored_hash;
}

// A well-formed stored form that no typed password is expected to match: names that match no
// account cost the same work. Its count is that of the newest account's stored form (the count a
// real account is checked with, which may be older than the one new hashes get); the current count
// when there is none.
QString dummy_form(db::Session& s) {
    static const QString salt = QString::fromLatin1(QByteArray(SALT_BYTES, '\x5a').toBase64());
    static const QString key = QString::fromLatin1(QByteArray(KEY_BYTES, '\0').toBase64());
    int iterations = hash_iterations();
    if (const auto stored =
            s.scalar<QString>("SELECT mot_de_passe_hash FROM UTILISATEURS ORDER BY id DESC LIMIT 1")) {
        const QStringList fields = stored->split(u'$');
        if (fields.size() == 4 && fields[0] == SCHEME)
            if (const auto n = parse_iterations(fields[1])) iterations = *n;
    }
    return SCHEME + u'$' + QString::number(iterations) + u'$' + salt + u'$' + key;
}

}  // namespace

void Actor::require(const QString& perm) const {
    if (!can(perm)) throw PermissionDenied(perm);
    if (const auto* now = live_in_write(*this); now && !now->codes.count(perm)) throw PermissionDenied(perm);
}

SessionEnded::SessionEnded() : BusinessError(QStringLiteral("errors.session_ended")) {}

void require_active(db::Session& s, const Actor& actor) {
    if (s.is_write() && !live_account(s, actor).active) throw SessionEnded();
}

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

void set_key_derivation_observer_for_tests(std::function<void(int)> observer) {
    g_derivation_observer = std::move(observer);
}

void set_hash_iterations_for_tests(int iterations) {
    g_iterations = iterations < 1 ? PBKDF2_ITERATIONS : iterations;
}

int hash_iterations() {
    return g_iterations;
}

QString hash_password(const QString& password) {
    if (password.toUcs4().size() < MIN_PASSWORD_LENGTH) throw error("errors.password_too_short");
    if (!encodable(password)) throw std::invalid_argument("password has no UTF-8 form");
    QByteArray salt(SALT_BYTES, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), SALT_BYTES) != 1)
        throw std::runtime_error("no random bytes for the password salt");
    const int iterations = g_iterations;
    const auto key = derive(password.toUtf8(), salt, iterations);
    if (!key) throw std::runtime_error("password key derivation failed");
    return SCHEME + u'$' + QString::number(iterations) + u'$' + QString::fromLatin1(salt.toBase64()) + u'$' +
           QString::fromLatin1(key->toBase64());
}

bool verify_password(const QString& password, const QString& stored) {
    const QStringList fields = stored.split(u'$');
    if (fields.size() != 4 || fields[0] != SCHEME) return false;
    const auto iterations = parse_iterations(fields[1]);
    const auto salt = decode_base64(fields[2]);
    const auto expected = decode_base64(fields[3]);
    if (!iterations || !salt || !expected || !encodable(password)) return false;
    const auto key = derive(password.toUtf8(), *salt, *iterations);
    if (!key || key->size() != expected->size()) return false;
    return CRYPTO_memcmp(key->constData(), expected->constData(), static_cast<size_t>(key->size())) == 0;
}

// ---- Login ------------------------------------------------------------------------------------

bool has_any_user(db::Session& s) {
    return s.scalar<long long>("SELECT id FROM UTILISATEURS LIMIT 1").has_value();
}

CredentialState read_login(db::Session& s, const QString& username) {
    const QString name = username.trimmed();
    CredentialState state = state_of(name, db::select_one<Utilisateur>(s, "WHERE nom_utilisateur = ?", name));
    if (!state.user_id) state.stored_hash = dummy_form(s);
    return state;
}

CredentialState read_credentials(db::Session& s, std::int64_t user_id) {
    const Utilisateur u = load_user(s, user_id);
    return state_of(u.nom_utilisateur, u);
}

std::optional<bool> check_password(const CredentialState& state, const QString& password) {
    // The derivation runs first and in every case: skipping it for a locked account would answer
    // at once and tell that the name exists.
    const bool match = verify_password(password, state.stored_hash);
    if (state.locked) return std::nullopt;
    return state.user_id && match;
}

CredentialOutcome record_login(db::Session& s, const CredentialState& state,
                               std::optional<bool> password_ok) {
    CredentialOutcome out;
    if (!state.user_id) {
        if (db::select_one<Utilisateur>(s, "WHERE nom_utilisateur = ?", state.username)) {
            out.stale = true;  // the name was given to an account meanwhile
            return out;
        }
        audit(s, nullptr, FAILED, USERS);
        out.refusal = error("errors.invalid_credentials");
        return out;
    }
    auto user = db::find<Utilisateur>(s, *state.user_id);
    if (!user) {
        out.stale = true;
        return out;
    }
    const QDateTime now = clock::now();
    const Json who = {{"nom_utilisateur", state.username}};

    // During a lock even the right password is refused, and nothing is counted.
    if (locked_at(*user, now)) {
        audit(s, nullptr, LOCKED, USERS, user->id, who);
        out.refusal = locked_error();
        return out;
    }
    if (stale(*user, state, password_ok)) {
        out.stale = true;
        return out;
    }
    if (!*password_ok) {
        count_failure(s, *user, now);
        audit(s, nullptr, FAILED, USERS, user->id, who);
        out.refusal = error("errors.invalid_credentials");
        return out;
    }
    // Only the right password learns that the account is disabled; nothing is written then.
    const Role role = db::get<Role>(s, user->role_id);
    if (!user->actif || !role.actif) {
        out.refusal = error("errors.user_disabled");
        return out;
    }
    user->tentatives_echec = 0;
    user->bloque_jusqua = std::nullopt;
    user->derniere_connexion = clock::now();
    db::update(s, *user);
    out.actor = actor_from_user(s, *user);
    audit(s, *out.actor, QStringLiteral("CONNEXION"), USERS, user->id);
    return out;
}

Actor authenticate(const QString& username, const QString& password) {
    for (int attempt = 0; attempt < LOGIN_TRIES; ++attempt) {
        const CredentialState state =
            db::session_scope(db::Read, [&](db::Session& s) { return read_login(s, username); });
        const std::optional<bool> ok = check_password(state, password);
        CredentialOutcome out =
            db::session_scope(db::Write, [&](db::Session& s) { return record_login(s, state, ok); });
        if (out.stale) continue;
        if (out.refusal) throw *out.refusal;  // after the commit: the counter and the journal stay
        return std::move(*out.actor);
    }
    throw error("errors.invalid_credentials");
}

// ---- User administration ----------------------------------------------------------------------

Utilisateur create_user(db::Session& s, const Actor* actor, const QString& full_name, const QString& username,
                        const QString& password, const QString& role_code) {
    if (!actor) {
        if (has_any_user(s)) throw PermissionDenied(MANAGE_USERS);
        if (role_code != ADMIN) throw error("errors.first_user_admin");
    } else {
        actor->require(MANAGE_USERS);
    }
    const QString name = username.trimmed();
    const QString full = full_name.trimmed();
    if (name.isEmpty() || full.isEmpty()) throw error("errors.required_fields");
    if (s.scalar<long long>("SELECT id FROM UTILISATEURS WHERE nom_utilisateur = ?", name))
        throw BusinessError(QStringLiteral("errors.username_taken"), {{QStringLiteral("username"), name}});
    const auto role = role_by_code(s, role_code);
    if (!role) throw error("errors.role_unknown");
    if (actor) require_may_give(s, *actor, *role);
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

void change_password(db::Session& s, const Actor& actor, std::int64_t user_id, const QString& new_password) {
    // One's own password goes through change_own_password, which checks the current one.
    if (user_id == actor.id) throw error("errors.current_password_wrong");
    actor.require(MANAGE_USERS);
    Utilisateur u = load_user(s, user_id);
    // A new password lets the actor sign in as that user: it must not give more than the actor holds.
    require_may_give(s, actor, db::get<Role>(s, u.role_id));
    u.mot_de_passe_hash = hash_password(new_password);
    // The failure counter and the lock are left as they are.
    db::update(s, u);
    audit(s, actor, QStringLiteral("MOT_DE_PASSE"), USERS, user_id);
}

CredentialOutcome record_own_password_change(db::Session& s, const Actor& actor, const CredentialState& state,
                                             std::optional<bool> current_ok, const QString& new_hash) {
    if (state.user_id != actor.id) throw std::invalid_argument("password check of another account");
    require_active(s, actor);
    CredentialOutcome out;
    Utilisateur u = load_user(s, actor.id);
    const QDateTime now = clock::now();
    const Json who = {{"nom_utilisateur", u.nom_utilisateur}};
    // Guessing at an unattended session meets the same lock as guessing at the sign-in window.
    if (locked_at(u, now)) {
        audit(s, actor, LOCKED, USERS, u.id, who);
        out.refusal = locked_error();
        return out;
    }
    if (stale(u, state, current_ok)) {
        out.stale = true;
        return out;
    }
    if (!*current_ok) {
        count_failure(s, u, now);
        audit(s, actor, FAILED, USERS, u.id, who);
        out.refusal = error("errors.current_password_wrong");
        return out;
    }
    if (new_hash.isEmpty()) throw std::invalid_argument("no stored form for the new password");
    u.mot_de_passe_hash = new_hash;
    db::update(s, u);
    audit(s, actor, QStringLiteral("MOT_DE_PASSE"), USERS, u.id);
    return out;
}

void change_own_password(const Actor& actor, const QString& current_password, const QString& new_password) {
    for (int attempt = 0; attempt < LOGIN_TRIES; ++attempt) {
        const CredentialState state =
            db::session_scope(db::Read, [&](db::Session& s) { return read_credentials(s, actor.id); });
        const std::optional<bool> ok = check_password(state, current_password);
        // Hashed with no transaction open; a too short password is refused here, before anything
        // is written.
        const QString new_hash = ok.value_or(false) ? hash_password(new_password) : QString();
        const CredentialOutcome out = db::session_scope(db::Write, [&](db::Session& s) {
            return record_own_password_change(s, actor, state, ok, new_hash);
        });
        if (out.stale) continue;
        if (out.refusal) throw *out.refusal;
        return;
    }
    throw error("errors.current_password_wrong");
}

std::vector<std::int64_t> active_admins(db::Session& s) {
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
    const Role role = db::get<Role>(s, u.role_id);
    if (role.code == ADMIN) require_admin(actor);
    if (!active && role.code == ADMIN && is_only_active_admin(s, user_id)) throw error("errors.last_admin");
    u.actif = active;
    db::update(s, u);
    audit(s, actor, active ? QStringLiteral("ACTIVATION") : QStringLiteral("DESACTIVATION"), USERS, user_id);
}

Utilisateur update_user(db::Session& s, const Actor& actor, std::int64_t user_id, const QString& full_name,
                        const QString& role_code) {
    return change_user(s, actor, user_id, UserChange{full_name, role_code});
}

Utilisateur change_user(db::Session& s, const Actor& actor, std::int64_t user_id, const UserChange& changed) {
    actor.require(MANAGE_USERS);
    Utilisateur u = load_user(s, user_id);
    const QString previous = db::get<Role>(s, u.role_id).code;
    if (previous == ADMIN) require_admin(actor);
    QString role_code = previous;
    if (changed.role_code) {
        const auto role = db::select_one<Role>(s, "WHERE code = ? AND actif = 1", *changed.role_code);
        if (!role) throw error("errors.role_unknown");
        if (role->id != u.role_id) require_may_give(s, actor, *role);
        u.role_id = role->id;
        role_code = role->code;
    }
    if (changed.full_name) {
        const QString full = changed.full_name->trimmed();
        if (full.isEmpty()) throw error("errors.required_fields");
        u.nom_complet = full;
    }
    if (previous == ADMIN && role_code != ADMIN && is_only_active_admin(s, user_id))
        throw error("errors.last_admin");
    db::update(s, u);
    audit(s, actor, QStringLiteral("MODIFICATION"), USERS, user_id,
          Json{{"role_avant", previous}, {"role", role_code}});
    return u;
}

// ---- Role administration ----------------------------------------------------------------------

QString normalised_role_code(const QString& typed) {
    QString out;
    for (const char32_t c : typed.toUpper().toUcs4())
        if (c == U'_' || QChar::isLetterOrNumber(c)) out += QString::fromUcs4(&c, 1);
    return out;
}

Role save_role(db::Session& s, const Actor& actor, const QString& code, const QString& libelle_fr,
               const QString& libelle_ar, const std::vector<QString>& permission_codes,
               std::optional<std::int64_t> role_id) {
    actor.require(MANAGE_USERS);

    std::set<QString> unknown;
    for (const auto& c : permission_codes)
        if (!PERMISSIONS().contains(c)) unknown.insert(c);
    if (!unknown.empty()) {
        QStringList list(unknown.begin(), unknown.end());
        throw BusinessError(QStringLiteral("errors.permission_unknown"),
                            {{QStringLiteral("codes"), list.join(QStringLiteral(", "))}});
    }

    Role role;
    const bool editing = role_id && *role_id != 0;
    // Normalised here, whoever calls: " -- " would otherwise be stored as a code.
    const QString new_code = normalised_role_code(code);
    // A role without a code or a label could be neither told apart nor shown.
    const auto require = [](const QString& text, const char* field) {
        if (text.trimmed().isEmpty())
            throw BusinessError(QStringLiteral("errors.field_required"),
                                {{QStringLiteral("field"), QString::fromLatin1(field)}});
    };
    if (!editing) require(new_code, "code");
    require(libelle_fr, "libelle_fr");
    require(libelle_ar, "libelle_ar");
    if (editing) {
        auto found = db::find<Role>(s, *role_id);
        if (!found) throw NotFound(ROLES, *role_id);
        if (found->code == ADMIN) throw error("errors.admin_role_locked");
        role = std::move(*found);  // an existing role keeps its code
    } else {
        if (role_by_code(s, new_code))
            throw BusinessError(QStringLiteral("errors.duplicate"), {{QStringLiteral("value"), new_code}});
        role.code = new_code;
        role.systeme = false;
        role.actif = true;
    }
    // The codes the role gains must be held; those it already has may stay.
    std::vector<QString> gained;
    const auto had = editing ? role_permission_codes(s, role.id) : std::vector<QString>{};
    for (const auto& c : permission_codes)
        if (std::find(had.begin(), had.end(), c) == had.end()) gained.push_back(c);
    require_held(actor, gained);
    role.libelle_fr = libelle_fr;
    role.libelle_ar = libelle_ar;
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
    if (!active &&
        s.scalar<long long>("SELECT id FROM UTILISATEURS WHERE role_id = ? AND actif = 1 LIMIT 1", role_id))
        throw error("errors.role_in_use");
    role->actif = active;
    db::update(s, *role);
    audit(s, actor, active ? QStringLiteral("ROLE_ACTIF") : QStringLiteral("ROLE_INACTIF"), ROLES, role_id);
}

}  // namespace darsova::services::security
