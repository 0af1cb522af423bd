/*
 * Describes each administration table as a plain struct whose columns() ties column names to C++
 * fields, for db::Mapper to work from. Rows refer to one another by bare integer ids: a user holds
 * one role, RolePermission joins roles to permissions, and a rate row points at its contribution.
 * AdminEntities feeds these types into the program-wide list, and the extern declarations at the
 * end leave their mappers to one compiled unit. A new entity therefore needs its struct, a place
 * in that tuple, an extern line here and the matching line in admin_mapper.cpp.
 */
#pragma once
// Administration entities: the settings store, access control (permissions, roles, users), the
// audit journal, the backup register, payment modes, expiry-alert delays and the dated social
// contribution rates. They hold data only; the rules live in the services.
#include <tuple>

#include "darsova/database/base.h"

namespace darsova::models {

// One setting: a key and its value as text.
struct Parametre {
    // Starts at 0, which means not set yet: SQLite numbers the rows of an empty table from 1.
    std::int64_t id = 0;
    QString cle;
    // Optional, so a key can be present without a value, which is not the same as an empty text.
    std::optional<QString> valeur;
    // A default QDateTime is invalid, so both hold no moment until they are filled. Neither column
    // carries db::now_default, unlike horodatage in JournalAudit and Sauvegarde.
    QDateTime created_at, updated_at;

    static constexpr const char* table = "PARAMETRES";
    // Each name must match the column that the migration scripts create, since the compiler checks
    // the member pointer but not the text. Renaming a C++ field is a local change; renaming the
    // text needs a migration as well.
    static constexpr auto columns() {
        // The length in db::varchar is part of the column's declaration; SQLite itself does not
        // cut or reject a longer text.
        return db::columns(
            db::col("id", &Parametre::id, db::primary_key), db::col("cle", &Parametre::cle, db::varchar(100)),
            db::col("valeur", &Parametre::valeur), db::col("created_at", &Parametre::created_at),
            db::col("updated_at", &Parametre::updated_at));
    }
};

// One permission code ("eleves.voir") and its area ("eleves").
struct Permission {
    std::int64_t id = 0;
    QString code;
    // Stored beside the code and not derived from it here, so whoever writes a row must keep the
    // two in step: "eleves.voir" goes with "eleves".
    QString module;

    static constexpr const char* table = "PERMISSIONS";
    static constexpr auto columns() {
        return db::columns(db::col("id", &Permission::id, db::primary_key),
                           db::col("code", &Permission::code, db::varchar(100)),
                           db::col("module", &Permission::module, db::varchar(50)));
    }
};

// A role: a named set of permissions (linked through RolePermission).
struct Role {
    std::int64_t id = 0;
    QString code;
    QString libelle_fr;
    QString libelle_ar;
    // Both flags start from these values in an object made in C++: an active role that is not
    // marked systeme. Setting actif to false withdraws a role while its row, and the ids that
    // point to it, remain.
    bool systeme = false;
    bool actif = true;
    QDateTime created_at, updated_at;

    static constexpr const char* table = "ROLES";
    static constexpr auto columns() {
        return db::columns(
            db::col("id", &Role::id, db::primary_key), db::col("code", &Role::code, db::varchar(50)),
            db::col("libelle_fr", &Role::libelle_fr, db::varchar(100)),
            db::col("libelle_ar", &Role::libelle_ar, db::varchar(100)), db::col("systeme", &Role::systeme),
            db::col("actif", &Role::actif), db::col("created_at", &Role::created_at),
            db::col("updated_at", &Role::updated_at));
    }
};

// The link of one permission to one role; the pair is the key.
struct RolePermission {
    // There is no id of its own. Role 2 may appear with permissions 5 and 9, and permission 5 with
    // other roles, but the pair 2 and 5 may stand only once. Both fields start at 0 and must be
    // set before the row is stored.
    std::int64_t role_id = 0;
    std::int64_t permission_id = 0;

    static constexpr const char* table = "ROLE_PERMISSIONS";
    static constexpr auto columns() {
        // Both columns carry db::key instead of db::primary_key, because neither identifies a row
        // alone. Marking just one of them would let a role hold a single permission, or a
        // permission belong to a single role.
        return db::columns(db::col("role_id", &RolePermission::role_id, db::key),
                           db::col("permission_id", &RolePermission::permission_id, db::key));
    }
};

// A user account with its login state.
struct Utilisateur {
    std::int64_t id = 0;
    QString nom_complet;
    QString nom_utilisateur;
    QString mot_de_passe_hash;
    // A user has exactly one role, and permissions are reached through it and RolePermission. The
    // initial 0 is only a placeholder to be replaced by a Role id.
    std::int64_t role_id = 0;
    bool actif = true;
    // Empty means that no login is recorded; an optional avoids a made-up early moment that
    // comparisons would take for a real one.
    std::optional<QDateTime> derniere_connexion;
    std::int64_t tentatives_echec = 0;
    // A moment and not a flag, so a block can run out by comparison with the clock, without
    // another write to the row. Empty means that no end of a block is recorded.
    std::optional<QDateTime> bloque_jusqua;
    QString langue = QStringLiteral("fr");
    QDateTime created_at, updated_at;

    static constexpr const char* table = "UTILISATEURS";
    static constexpr auto columns() {
        return db::columns(db::col("id", &Utilisateur::id, db::primary_key),
                           db::col("nom_complet", &Utilisateur::nom_complet, db::varchar(150)),
                           db::col("nom_utilisateur", &Utilisateur::nom_utilisateur, db::varchar(50)),
                           db::col("mot_de_passe_hash", &Utilisateur::mot_de_passe_hash, db::varchar(255)),
                           db::col("role_id", &Utilisateur::role_id), db::col("actif", &Utilisateur::actif),
                           db::col("derniere_connexion", &Utilisateur::derniere_connexion),
                           db::col("tentatives_echec", &Utilisateur::tentatives_echec),
                           db::col("bloque_jusqua", &Utilisateur::bloque_jusqua),
                           db::col("langue", &Utilisateur::langue, db::varchar(5)),
                           db::col("created_at", &Utilisateur::created_at),
                           db::col("updated_at", &Utilisateur::updated_at));
    }
};

// One recorded action; horodatage is the moment of the action, filled on insert.
struct JournalAudit {
    std::int64_t id = 0;
    QDateTime horodatage;
    // The id and the name are separate and both optional: an entry can carry a name without an id,
    // or neither. The name is stored in the entry itself, so reading it needs no join and a later
    // change of the account does not alter it.
    std::optional<std::int64_t> utilisateur_id;
    std::optional<QString> nom_utilisateur;
    QString action;
    QString entite;
    // Text, while the entities' own ids are integers, so id 42 is stored as "42" and must be
    // compared as text. It stays empty for an action that concerns no single row.
    std::optional<QString> entite_id;
    std::optional<QString> details;

    static constexpr const char* table = "JOURNAL_AUDIT";
    static constexpr auto columns() {
        return db::columns(db::col("id", &JournalAudit::id, db::primary_key),
                           db::col("horodatage", &JournalAudit::horodatage, db::now_default),
                           db::col("utilisateur_id", &JournalAudit::utilisateur_id),
                           db::col("nom_utilisateur", &JournalAudit::nom_utilisateur, db::varchar(50)),
                           db::col("action", &JournalAudit::action, db::varchar(50)),
                           db::col("entite", &JournalAudit::entite, db::varchar(80)),
                           db::col("entite_id", &JournalAudit::entite_id, db::varchar(50)),
                           db::col("details", &JournalAudit::details));
    }
};

// One backup archive written by the backup service.
struct Sauvegarde {
    std::int64_t id = 0;
    QDateTime horodatage;
    QString chemin;
    QString type;
    // A 64-bit count of bytes, since an archive may pass the 2,147,483,647 that a signed 32-bit
    // number can hold.
    std::int64_t taille_octets = 0;
    // A SHA-256 digest has 256 bits; at 4 bits per hexadecimal digit that makes 64 characters, the
    // length declared for the column. Empty means that no digest is recorded.
    std::optional<QString> sha256;
    // Starts false, so a row reports an intact archive only after code has set it explicitly.
    bool integrite_ok = false;

    static constexpr const char* table = "SAUVEGARDES";
    static constexpr auto columns() {
        return db::columns(db::col("id", &Sauvegarde::id, db::primary_key),
                           db::col("horodatage", &Sauvegarde::horodatage, db::now_default),
                           db::col("chemin", &Sauvegarde::chemin, db::varchar(500)),
                           db::col("type", &Sauvegarde::type, db::varchar(20)),
                           db::col("taille_octets", &Sauvegarde::taille_octets),
                           db::col("sha256", &Sauvegarde::sha256, db::varchar(64)),
                           db::col("integrite_ok", &Sauvegarde::integrite_ok));
    }
};

// A way of paying offered at the cash desk and in the pay and expense screens.
struct ModePaiement {
    std::int64_t id = 0;
    QString code;
    QString libelle_fr;
    QString libelle_ar;
    // Says whether a payment in this mode must come with a reference. The struct only stores the
    // answer; ReglementChauffeur, for one, keeps its reference optional, so the type alone does
    // not enforce it.
    bool exige_reference = false;
    // Pay records such as AvanceChauffeur keep a mode_paiement_id, so a mode no longer offered is
    // switched off here rather than deleted, which would leave those ids without a row.
    bool actif = true;
    QDateTime created_at, updated_at;

    static constexpr const char* table = "MODES_PAIEMENT";
    static constexpr auto columns() {
        return db::columns(db::col("id", &ModePaiement::id, db::primary_key),
                           db::col("code", &ModePaiement::code, db::varchar(30)),
                           db::col("libelle_fr", &ModePaiement::libelle_fr, db::varchar(80)),
                           db::col("libelle_ar", &ModePaiement::libelle_ar, db::varchar(80)),
                           db::col("exige_reference", &ModePaiement::exige_reference),
                           db::col("actif", &ModePaiement::actif),
                           db::col("created_at", &ModePaiement::created_at),
                           db::col("updated_at", &ModePaiement::updated_at));
    }
};

// The delays (days before expiry, "90,60,30") of one kind of expiry alert.
struct ParametreAlerte {
    std::int64_t id = 0;
    QString code;
    // A list kept as one text: this default gives three delays, 90, 60 and 30 days. Nothing here
    // splits, sorts or checks it, so a reader must parse it, and the column is declared for 50
    // characters.
    QString delais_jours = QStringLiteral("90,60,30");
    bool actif = true;
    QDateTime created_at, updated_at;

    static constexpr const char* table = "PARAMETRES_ALERTES";
    static constexpr auto columns() {
        return db::columns(db::col("id", &ParametreAlerte::id, db::primary_key),
                           db::col("code", &ParametreAlerte::code, db::varchar(50)),
                           db::col("delais_jours", &ParametreAlerte::delais_jours, db::varchar(50)),
                           db::col("actif", &ParametreAlerte::actif),
                           db::col("created_at", &ParametreAlerte::created_at),
                           db::col("updated_at", &ParametreAlerte::updated_at));
    }
};

// The definition of one social contribution or tax; its rates are dated rows of
// HistoriqueParametreCotisation.
struct ParametreCotisation {
    std::int64_t id = 0;
    QString code;
    QString libelle_fr;
    QString libelle_ar;
    QString nature;
    // Switching a contribution off leaves its dated rates in place, so earlier pay can still be
    // traced to the row it used.
    bool actif = true;
    QDateTime created_at, updated_at;

    static constexpr const char* table = "PARAMETRES_COTISATIONS";
    static constexpr auto columns() {
        return db::columns(db::col("id", &ParametreCotisation::id, db::primary_key),
                           db::col("code", &ParametreCotisation::code, db::varchar(30)),
                           db::col("libelle_fr", &ParametreCotisation::libelle_fr, db::varchar(120)),
                           db::col("libelle_ar", &ParametreCotisation::libelle_ar, db::varchar(120)),
                           db::col("nature", &ParametreCotisation::nature, db::varchar(20)),
                           db::col("actif", &ParametreCotisation::actif),
                           db::col("created_at", &ParametreCotisation::created_at),
                           db::col("updated_at", &ParametreCotisation::updated_at));
    }
};

// One dated set of rates (in percent) and ceiling of a contribution, valid from date_debut to
// date_fin included (open while date_fin is empty).
struct HistoriqueParametreCotisation {
    std::int64_t id = 0;
    std::int64_t parametre_id = 0;
    // A percentage and not a fraction: 9 means 9 %, so a base of 50000.00 gives 50000.00 x 9 / 100
    // = 4500.00. The column uses db::rate, while the ceiling, an amount, uses db::money.
    Decimal taux_salarial{0};
    Decimal taux_patronal{0};
    // Empty means no ceiling, which must stay distinct from a ceiling of 0.00.
    std::optional<Money> plafond_mensuel;
    QDate date_debut;
    // Since the last day is included, a row ending on the 31st is followed by one starting on the
    // 1st; starting it on the 31st too would give that day two rates.
    std::optional<QDate> date_fin;
    QString reference;
    std::optional<std::int64_t> valide_par;
    QDateTime created_at, updated_at;

    static constexpr const char* table = "HISTORIQUE_PARAMETRES_COTISATIONS";
    static constexpr auto columns() {
        using H = HistoriqueParametreCotisation;
        // CotisationChauffeur stores the id of such a row together with its own copy of the rates,
        // so changing a row here does not change the rates already copied there.
        return db::columns(db::col("id", &H::id, db::primary_key), db::col("parametre_id", &H::parametre_id),
                           db::col("taux_salarial", &H::taux_salarial, db::rate),
                           db::col("taux_patronal", &H::taux_patronal, db::rate),
                           db::col("plafond_mensuel", &H::plafond_mensuel, db::money),
                           db::col("date_debut", &H::date_debut), db::col("date_fin", &H::date_fin),
                           db::col("reference", &H::reference, db::varchar(255)),
                           db::col("valide_par", &H::valide_par), db::col("created_at", &H::created_at),
                           db::col("updated_at", &H::updated_at));
    }
};

using AdminEntities =
    std::tuple<Parametre, Permission, Role, RolePermission, Utilisateur, JournalAudit, Sauvegarde,
               ModePaiement, ParametreAlerte, ParametreCotisation, HistoriqueParametreCotisation>;

}  // namespace darsova::models

// The mapper of these entities is compiled once, in admin_mapper.cpp (see db::Mapper).
namespace darsova::db {
// An extern line stops each including file from instantiating the mapper itself. If the matching
// definition in admin_mapper.cpp is absent, the program can fail at link time, not when this
// header is compiled.
extern template struct Mapper<models::Parametre>;
extern template struct Mapper<models::Permission>;
extern template struct Mapper<models::Role>;
extern template struct Mapper<models::RolePermission>;
extern template struct Mapper<models::Utilisateur>;
extern template struct Mapper<models::JournalAudit>;
extern template struct Mapper<models::Sauvegarde>;
extern template struct Mapper<models::ModePaiement>;
extern template struct Mapper<models::ParametreAlerte>;
extern template struct Mapper<models::ParametreCotisation>;
extern template struct Mapper<models::HistoriqueParametreCotisation>;
}  // namespace darsova::db
