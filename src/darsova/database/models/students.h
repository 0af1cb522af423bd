/*
 * Plain structs that each mirror one table: the fields hold a row, `table` names it, and columns()
 * pairs each column name with a member pointer, which describes the entity to db::Mapper. Entities
 * refer to each other by bare ids: EleveParent joins a student to a parent, InscriptionAnnuelle
 * joins a student to a year and a level, and a student may point to a district. No struct loads
 * another or checks its own values, so code that fills one must do both.
 */
#pragma once
// Student entities: districts, students, parents and their links, school years and the annual
// registration of a student for a year at a level. Codes, validation and archiving belong to the
// student and school-year services.
#include <tuple>

#include "darsova/database/base.h"
#include "darsova/database/stored_codes.h"

namespace darsova::models {

// A district of residence with its monthly transport fee.
struct Quartier {
    // Starts at 0, as in the entities below, so a new object holds a defined value before it is
    // given a key.
    std::int64_t id = 0;
    QString nom_fr;
    QString nom_ar;
    // Empty and 0 differ: empty means that no fee is recorded, 0 that the fee is nothing. Code
    // that adds fees up has to settle the empty case first.
    std::optional<Money> tarif_transport;
    bool actif = true;
    // Both are null QDateTime values until something assigns them.
    QDateTime created_at, updated_at;

    static constexpr const char* table = "QUARTIERS";
    // A renamed field stops this list from compiling, but a misspelt column name does not, since
    // it is only a string. A field left out is unknown to whatever works from the list. The
    // varchar widths describe the columns; nothing in the struct shortens or refuses a longer
    // text.
    static constexpr auto columns() {
        return db::columns(db::col("id", &Quartier::id, db::primary_key),
                           db::col("nom_fr", &Quartier::nom_fr, db::varchar(100)),
                           db::col("nom_ar", &Quartier::nom_ar, db::varchar(100)),
                           db::col("tarif_transport", &Quartier::tarif_transport, db::money),
                           db::col("actif", &Quartier::actif), db::col("created_at", &Quartier::created_at),
                           db::col("updated_at", &Quartier::updated_at));
    }
};

// A student's own record, independent of any year. Parents and levels are reached through
// EleveParent and InscriptionAnnuelle, which carry this id: a student registered for two years has
// one Eleve and two registrations.
struct Eleve {
    std::int64_t id = 0;
    QString code;
    QString nom;
    QString prenom;
    std::optional<QString> photo;
    // An unknown date is nullopt. QDate has a null state of its own as well, so a filled optional
    // can still hold an invalid date.
    std::optional<QDate> date_naissance;
    // There is no default, so a new object holds an empty text, which is neither code, until the
    // caller sets it.
    QString sexe;  // "M" or "F"
    std::optional<QString> telephone;
    std::optional<QString> adresse;
    // Not tied to beneficie_transport: the flag can be true while this is empty. Finding a fee
    // through Quartier::tarif_transport therefore has two empty cases, no district and a district
    // without a fee.
    std::optional<std::int64_t> quartier_id;
    bool beneficie_transport = false;
    // The flag and note_sante are independent, so either can be set without the other.
    bool souffre_maladie = false;
    std::optional<QString> note_sante;
    std::optional<QString> etablissement_origine;
    std::optional<QString> informations;
    // The state is a text code here, whereas Quartier and Parent use the bool `actif`. There is no
    // second flag to keep in step with it.
    QString statut = status::ACTIF;  // "ACTIF" or "ARCHIVE"
    QDateTime created_at, updated_at;

    // Family name, one space, given name, exactly as stored.
    QString nom_complet() const { return nom + QLatin1Char(' ') + prenom; }

    static constexpr const char* table = "ELEVES";
    // `photo` is a text of at most 500 characters, so it cannot hold the image itself.
    // `informations` is declared without a width, unlike note_sante, which stops at 255.
    static constexpr auto columns() {
        return db::columns(
            db::col("id", &Eleve::id, db::primary_key), db::col("code", &Eleve::code, db::varchar(20)),
            db::col("nom", &Eleve::nom, db::varchar(80)), db::col("prenom", &Eleve::prenom, db::varchar(80)),
            db::col("photo", &Eleve::photo, db::varchar(500)),
            db::col("date_naissance", &Eleve::date_naissance), db::col("sexe", &Eleve::sexe, db::varchar(1)),
            db::col("telephone", &Eleve::telephone, db::varchar(30)),
            db::col("adresse", &Eleve::adresse, db::varchar(255)),
            db::col("quartier_id", &Eleve::quartier_id),
            db::col("beneficie_transport", &Eleve::beneficie_transport),
            db::col("souffre_maladie", &Eleve::souffre_maladie),
            db::col("note_sante", &Eleve::note_sante, db::varchar(255)),
            db::col("etablissement_origine", &Eleve::etablissement_origine, db::varchar(150)),
            db::col("informations", &Eleve::informations), db::col("statut", &Eleve::statut, db::varchar(20)),
            db::col("created_at", &Eleve::created_at), db::col("updated_at", &Eleve::updated_at));
    }
};

// A parent or guardian.
struct Parent {
    std::int64_t id = 0;
    QString code;
    QString nom;
    QString prenom;
    // This and the contact fields below may all be empty, so none of them can serve as a key or be
    // counted on to reach the person.
    std::optional<QString> cin;
    std::optional<QString> telephone;
    std::optional<QString> telephone2;
    std::optional<QString> email;
    std::optional<QString> adresse;
    std::optional<QString> profession;
    std::optional<QString> informations;
    bool actif = true;
    QDateTime created_at, updated_at;

    // Family name, one space, given name, exactly as stored.
    QString nom_complet() const { return nom + QLatin1Char(' ') + prenom; }

    static constexpr const char* table = "PARENTS";
    static constexpr auto columns() {
        return db::columns(
            db::col("id", &Parent::id, db::primary_key), db::col("code", &Parent::code, db::varchar(20)),
            db::col("nom", &Parent::nom, db::varchar(80)),
            db::col("prenom", &Parent::prenom, db::varchar(80)),
            db::col("cin", &Parent::cin, db::varchar(20)),
            db::col("telephone", &Parent::telephone, db::varchar(30)),
            db::col("telephone2", &Parent::telephone2, db::varchar(30)),
            db::col("email", &Parent::email, db::varchar(120)),
            db::col("adresse", &Parent::adresse, db::varchar(255)),
            db::col("profession", &Parent::profession, db::varchar(100)),
            db::col("informations", &Parent::informations), db::col("actif", &Parent::actif),
            db::col("created_at", &Parent::created_at), db::col("updated_at", &Parent::updated_at));
    }
};

// The link of one student and one parent, with the parent's role for that student.
struct EleveParent {
    std::int64_t id = 0;
    // Nothing here rejects an id left at 0 or a second link for the same pair. Two students who
    // share the same two parents take four rows.
    std::int64_t eleve_id = 0;
    std::int64_t parent_id = 0;
    QString type_relation;  // "PERE", "MERE", "TUTEUR" or "AUTRE" (checked by the services)
    // The flags sit on the link and not on the parent, so one person can be financially
    // responsible for one student and not for another. Nothing here limits a student to one such
    // link, so a reader may find none or several.
    bool responsable_financier = false;
    bool contact_principal = false;
    // Starts true, unlike the two flags above: a link saved without touching it grants the
    // authorisation, and a refusal has to be set explicitly.
    bool autorisation_recuperation = true;
    std::optional<QString> informations;
    QDateTime created_at, updated_at;

    static constexpr const char* table = "ELEVES_PARENTS";
    // `informations` is limited to 255 here but has no width in Eleve and Parent, so a text copied
    // from those may be too long.
    static constexpr auto columns() {
        return db::columns(
            db::col("id", &EleveParent::id, db::primary_key), db::col("eleve_id", &EleveParent::eleve_id),
            db::col("parent_id", &EleveParent::parent_id),
            db::col("type_relation", &EleveParent::type_relation, db::varchar(20)),
            db::col("responsable_financier", &EleveParent::responsable_financier),
            db::col("contact_principal", &EleveParent::contact_principal),
            db::col("autorisation_recuperation", &EleveParent::autorisation_recuperation),
            db::col("informations", &EleveParent::informations, db::varchar(255)),
            db::col("created_at", &EleveParent::created_at), db::col("updated_at", &EleveParent::updated_at));
    }
};

// A school year with the two figures billing takes from it.
struct AnneeScolaire {
    std::int64_t id = 0;
    QString libelle;
    // Both dates are null until set, and the struct does not enforce that the start comes before
    // the end.
    QDate date_debut;
    QDate date_fin;
    QString statut = status::OUVERTE;  // "OUVERTE" or "CLOTUREE"
    // No range is enforced here. A value such as 31 does not exist in every month, and building a
    // QDate from it for February gives an invalid date.
    std::int64_t jour_echeance = 5;    // day of the month of the monthly dues
    // Not optional, so a year without a fee and a year whose fee was not entered look the same,
    // unlike Quartier::tarif_transport.
    Money frais_inscription;
    std::optional<QString> configuration;
    QDateTime created_at, updated_at;

    static constexpr const char* table = "ANNEES_SCOLAIRES";
    static constexpr auto columns() {
        return db::columns(db::col("id", &AnneeScolaire::id, db::primary_key),
                           db::col("libelle", &AnneeScolaire::libelle, db::varchar(20)),
                           db::col("date_debut", &AnneeScolaire::date_debut),
                           db::col("date_fin", &AnneeScolaire::date_fin),
                           db::col("statut", &AnneeScolaire::statut, db::varchar(20)),
                           db::col("jour_echeance", &AnneeScolaire::jour_echeance),
                           db::col("frais_inscription", &AnneeScolaire::frais_inscription, db::money),
                           db::col("configuration", &AnneeScolaire::configuration),
                           db::col("created_at", &AnneeScolaire::created_at),
                           db::col("updated_at", &AnneeScolaire::updated_at));
    }
};

// The registration of one student for one school year at one level.
struct InscriptionAnnuelle {
    std::int64_t id = 0;
    std::int64_t eleve_id = 0;
    std::int64_t annee_id = 0;
    // The level belongs to the registration and not to the student, so moving up a level the next
    // year takes a new row and leaves the earlier year as it was.
    std::int64_t niveau_id = 0;
    QDate date_inscription;
    // Takes status::ACTIVE, not the status::ACTIF of Eleve, so each field has to be compared with
    // its own constant.
    QString statut = status::ACTIVE;
    std::optional<QString> informations;
    QDateTime created_at, updated_at;

    static constexpr const char* table = "INSCRIPTIONS_ANNUELLES";
    static constexpr auto columns() {
        return db::columns(db::col("id", &InscriptionAnnuelle::id, db::primary_key),
                           db::col("eleve_id", &InscriptionAnnuelle::eleve_id),
                           db::col("annee_id", &InscriptionAnnuelle::annee_id),
                           db::col("niveau_id", &InscriptionAnnuelle::niveau_id),
                           db::col("date_inscription", &InscriptionAnnuelle::date_inscription),
                           db::col("statut", &InscriptionAnnuelle::statut, db::varchar(20)),
                           db::col("informations", &InscriptionAnnuelle::informations),
                           db::col("created_at", &InscriptionAnnuelle::created_at),
                           db::col("updated_at", &InscriptionAnnuelle::updated_at));
    }
};

using StudentsEntities = std::tuple<Quartier, Eleve, Parent, EleveParent, AnneeScolaire, InscriptionAnnuelle>;

}  // namespace darsova::models

// The mapper of these entities is compiled once, in students_mapper.cpp (see db::Mapper).
namespace darsova::db {
// These lines keep including files from instantiating the mapper themselves. A new entity needs
// its line here and the matching definition in students_mapper.cpp; with the first alone, uses of
// the mapper can fail to link.
extern template struct Mapper<models::Quartier>;
extern template struct Mapper<models::Eleve>;
extern template struct Mapper<models::Parent>;
extern template struct Mapper<models::EleveParent>;
extern template struct Mapper<models::AnneeScolaire>;
extern template struct Mapper<models::InscriptionAnnuelle>;
}  // namespace darsova::db
