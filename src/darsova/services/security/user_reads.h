#pragma once
// What the users and roles screens show, each list in one statement: the accounts with their role's
// labels, the roles with their permission and account counts, one account or role as its dialog
// loads it, and the roles a new account may be given. Readers only: nothing here writes.
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "darsova/database/engine.h"

namespace darsova::services::security::reads {

using Id = std::int64_t;

// One account of the users list.
struct UserRow {
    Id id = 0;
    QString nom_complet;
    QString nom_utilisateur;
    QString role_fr;
    QString role_ar;
    bool actif = true;
    std::optional<QDateTime> derniere_connexion;
};
// Every account, active or not, by full name as the database compares text.
std::vector<UserRow> user_rows(db::Session& s);

// One account as the user dialog and the enable/disable action read it; none when it is gone.
struct UserRecord {
    Id id = 0;
    QString nom_complet;
    QString nom_utilisateur;
    QString role_code;
    bool actif = true;
};
std::optional<UserRecord> user_record(db::Session& s, Id user_id);

// A role as a list entry: its code and both labels.
struct RoleChoice {
    QString code;
    QString libelle_fr;
    QString libelle_ar;
};
// The roles by code; only the active ones unless asked otherwise.
std::vector<RoleChoice> role_choices(db::Session& s, bool active_only = true);

// One role of the roles list, with how many permissions it grants and how many accounts (active
// or not) hold it.
struct RoleRow {
    Id id = 0;
    QString code;
    QString libelle_fr;
    QString libelle_ar;
    long long permissions = 0;
    long long users = 0;
    bool actif = true;
};
// Every role, by code as the database compares text.
std::vector<RoleRow> role_rows(db::Session& s);

// One role as its dialog loads it: the role and the codes it grants, in catalogue order.
struct RoleRecord {
    Id id = 0;
    QString code;
    QString libelle_fr;
    QString libelle_ar;
    bool actif = true;
    std::vector<QString> permissions;
};
// None when the role is gone.
std::optional<RoleRecord> role_record(db::Session& s, Id role_id);

}  // namespace darsova::services::security::reads
