/*
 * Reads accounts and roles for display, copying result columns by position into plain structs.
 * Each reader passes Session::each a lambda that fills a local result, then returns that result;
 * nothing is shared but the session passed in. The account readers join ROLES with an inner join,
 * so an account appears only if its role_id matches a role.
 */
#include "darsova/services/security/user_reads.h"

#include "darsova/services/security/access_control.h"

namespace darsova::services::security::reads {

std::vector<UserRow> user_rows(db::Session& s) {
    std::vector<UserRow> out;
    s.each(
        "SELECT u.id, u.nom_complet, u.nom_utilisateur, r.libelle_fr, r.libelle_ar, u.actif, "
        "u.derniere_connexion FROM UTILISATEURS u JOIN ROLES r ON r.id = u.role_id ORDER BY u.nom_complet",
        [&](const db::Statement& st) {
            UserRow row;
            // The indexes follow the order of the SELECT list: a column moved or inserted there
            // must be renumbered here.
            row.id = st.column_int64(0);
            row.nom_complet = st.column_text(1);
            row.nom_utilisateur = st.column_text(2);
            row.role_fr = st.column_text(3);
            row.role_ar = st.column_text(4);
            row.actif = st.column_int64(5) != 0;
            // Read as an optional because the column may hold no date.
            row.derniere_connexion = st.get<std::optional<QDateTime>>(6);
            out.push_back(std::move(row));
        });
    return out;
}

std::optional<UserRecord> user_record(db::Session& s, Id user_id) {
    std::optional<UserRecord> out;
    s.each(
        "SELECT u.id, u.nom_complet, u.nom_utilisateur, r.code, u.actif FROM UTILISATEURS u "
        "JOIN ROLES r ON r.id = u.role_id WHERE u.id = ?",
        [&](const db::Statement& st) {
            out = UserRecord{st.column_int64(0), st.column_text(1), st.column_text(2), st.column_text(3),
                             st.column_int64(4) != 0};
        },
        user_id);
    return out;
}

std::vector<RoleChoice> role_choices(db::Session& s, bool active_only) {
    std::vector<RoleChoice> out;
    // With active_only the bound value is 1, so "? = 0" is false and only actif = 1 passes; with 0
    // bound, it is true for every row.
    s.each(
        "SELECT code, libelle_fr, libelle_ar FROM ROLES WHERE actif = 1 OR ? = 0 ORDER BY code",
        [&](const db::Statement& st) {
            out.push_back({st.column_text(0), st.column_text(1), st.column_text(2)});
        },
        active_only ? 1 : 0);
    return out;
}

std::vector<RoleRow> role_rows(db::Session& s) {
    std::vector<RoleRow> out;
    // The counts are subqueries because joining both tables would multiply them: 3 permissions and
    // 2 accounts would make 6 rows. A role with neither is still listed, with zeros.
    s.each(
        "SELECT r.id, r.code, r.libelle_fr, r.libelle_ar, "
        "(SELECT COUNT(*) FROM ROLE_PERMISSIONS p WHERE p.role_id = r.id), "
        "(SELECT COUNT(*) FROM UTILISATEURS u WHERE u.role_id = r.id), r.actif "
        "FROM ROLES r ORDER BY r.code",
        [&](const db::Statement& st) {
            out.push_back({st.column_int64(0), st.column_text(1), st.column_text(2), st.column_text(3),
                           st.column_int64(4), st.column_int64(5), st.column_int64(6) != 0});
        });
    return out;
}

std::optional<RoleRecord> role_record(db::Session& s, Id role_id) {
    std::optional<RoleRecord> out;
    s.each(
        "SELECT id, code, libelle_fr, libelle_ar, actif FROM ROLES WHERE id = ?",
        [&](const db::Statement& st) {
            out = RoleRecord{st.column_int64(0), st.column_text(1),       st.column_text(2),
                             st.column_text(3),  st.column_int64(4) != 0, {}};
        },
        role_id);
    // Run once the role's own statement is over, and only for a role that was found.
    if (out) out->permissions = security::role_permission_codes(s, role_id);
    return out;
}

}  // namespace darsova::services::security::reads
