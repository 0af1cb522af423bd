/*
 * Describes the stored rows of the transport side as plain structs that hold values and refer to
 * one another by id, not by pointer. Each struct names its table and lists its columns by pairing
 * a column name with a pointer to the member that holds it; db::Mapper is instantiated on these
 * structs. Drivers, vehicles and districts meet in a transport group, which owns circuits, which
 * own pick-up points; registrations join a group and reach a planned trip through passenger rows.
 * Nothing here checks that an id exists or keeps two rows in step, so code that changes linked
 * rows must do both.
 */
#pragma once
// Drivers (licence categories, licences, status history, contracts and documents), vehicles,
// transport groups with the history of their driver and vehicle, circuits and pick-up points,
// transport registrations, planned trips and their passengers.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <cstdint>
#include <optional>
#include <tuple>

#include "darsova/database/base.h"
#include "darsova/database/stored_codes.h"
#include "darsova/foundation/clock.h"

namespace darsova::models {

// "CATEGORIES_PERMIS": a driving-licence category (reference data).
struct CategoriePermis {
    // Zero until a key is assigned; the initialiser keeps a fresh object from holding an
    // indeterminate number. The ids of the other structs here start the same way.
    std::int64_t id = 0;
    QString code;
    QString libelle_fr;
    QString libelle_ar;
    bool actif = true;
    // Default-constructed, hence a null QDateTime until it is filled; the struct does not stamp
    // the time itself.
    QDateTime created_at;
    QDateTime updated_at;

    static constexpr const char* table = "CATEGORIES_PERMIS";
    // A new field needs an entry here as well as a member: a member left out of this list has no
    // column described for it. The text is the stored name and the pointer is the C++ side, so a
    // member can be renamed without touching the stored name.
    static constexpr auto columns() {
        using T = CategoriePermis;
        // The varchar widths belong to the column description only. Assigning a longer text to the
        // member is not stopped by the struct, so an 11-character code is still a legal QString
        // here although its column is declared with 10.
        return db::columns(db::col("id", &T::id, db::primary_key), db::col("code", &T::code, db::varchar(10)),
                           db::col("libelle_fr", &T::libelle_fr, db::varchar(150)),
                           db::col("libelle_ar", &T::libelle_ar, db::varchar(150)),
                           db::col("actif", &T::actif), db::col("created_at", &T::created_at),
                           db::col("updated_at", &T::updated_at));
    }
};

// "CHAUFFEURS": a driver employed by the centre.
struct Chauffeur {
    // Also names the driver's attachment folder: id 7 gives attachments/chauffeurs/7. Files stored
    // while it is still 0 would go to folder 0, shared by every driver not yet numbered.
    std::int64_t id = 0;
    QString code;
    QString nom;
    QString prenom;
    QString cin;
    // An empty optional means that the value is not known, which stays distinct from an empty text
    // or a null date in the fields without optional.
    std::optional<QDate> date_naissance;
    QString telephone;
    std::optional<QString> telephone2;
    std::optional<QString> adresse;
    std::optional<std::int64_t> quartier_id;
    std::optional<QString> photo;
    std::optional<QDate> date_recrutement;
    // Holds the present status only. Assigning it does not create a HistoriqueStatutChauffeur, so
    // code that changes a status has to add that row too if the history is to match.
    QString statut = status::ACTIF;
    std::optional<QString> contact_urgence;
    std::optional<QString> observations;
    QDateTime created_at;
    QDateTime updated_at;

    // Family name, one space, given name, both as stored.
    QString nom_complet() const;
    // <data_dir>/attachments/chauffeurs/<id>; an empty data_dir means the program's data directory.
    QString attachment_folder(const QString& data_dir = {}) const;
    // Copies a picked file (licence scan, contract scan, document) into the driver's folder as
    // "<stem of prefix>_<yyyyMMdd of day>_<file name>", or with the first free counter before the
    // file name when that is taken, and returns the stored path.
    QString store_attachment(const QString& source, const QString& prefix, const QDate& day = clock::today(),
                             const QString& data_dir = {}) const;

    static constexpr const char* table = "CHAUFFEURS";
    static constexpr auto columns() {
        using T = Chauffeur;
        return db::columns(
            db::col("id", &T::id, db::primary_key), db::col("code", &T::code, db::varchar(20)),
            db::col("nom", &T::nom, db::varchar(80)), db::col("prenom", &T::prenom, db::varchar(80)),
            db::col("cin", &T::cin, db::varchar(20)), db::col("date_naissance", &T::date_naissance),
            db::col("telephone", &T::telephone, db::varchar(30)),
            db::col("telephone2", &T::telephone2, db::varchar(30)),
            db::col("adresse", &T::adresse, db::varchar(255)), db::col("quartier_id", &T::quartier_id),
            db::col("photo", &T::photo, db::varchar(500)), db::col("date_recrutement", &T::date_recrutement),
            db::col("statut", &T::statut, db::varchar(20)),
            db::col("contact_urgence", &T::contact_urgence, db::varchar(150)),
            db::col("observations", &T::observations), db::col("created_at", &T::created_at),
            db::col("updated_at", &T::updated_at));
    }
};

// "PERMIS_CONDUIRE": a driving licence held by a driver; one per driver is active.
struct PermisConduire {
    std::int64_t id = 0;
    std::int64_t chauffeur_id = 0;
    QString numero;
    std::optional<QDate> date_delivrance;
    // The only field valide_le reads. With an expiry on the 30th the licence passes on the 30th
    // and fails on the next day.
    std::optional<QDate> date_expiration;
    std::optional<QString> autorite;
    // Text of up to 500 characters, the same width as DocumentChauffeur::chemin; the image itself
    // is not held in the row. Chauffeur::store_attachment returns a path that can be kept here,
    // one call for each side.
    std::optional<QString> scan_recto;
    std::optional<QString> scan_verso;
    std::optional<QDate> date_verification;
    std::optional<QString> observations;
    // Independent of the dates: valide_le does not look at it, so an inactive licence can still be
    // valid on a day and an active one can have expired. Code that needs a usable licence has to
    // test both. Nothing in the struct switches off the driver's other licences when this one is
    // made active.
    bool actif = true;
    QDateTime created_at;
    QDateTime updated_at;

    // Valid on a day up to and including its expiry date; a licence without one never expires.
    bool valide_le(const QDate& day = clock::today()) const;

    static constexpr const char* table = "PERMIS_CONDUIRE";
    static constexpr auto columns() {
        using T = PermisConduire;
        return db::columns(db::col("id", &T::id, db::primary_key), db::col("chauffeur_id", &T::chauffeur_id),
                           db::col("numero", &T::numero, db::varchar(50)),
                           db::col("date_delivrance", &T::date_delivrance),
                           db::col("date_expiration", &T::date_expiration),
                           db::col("autorite", &T::autorite, db::varchar(150)),
                           db::col("scan_recto", &T::scan_recto, db::varchar(500)),
                           db::col("scan_verso", &T::scan_verso, db::varchar(500)),
                           db::col("date_verification", &T::date_verification),
                           db::col("observations", &T::observations), db::col("actif", &T::actif),
                           db::col("created_at", &T::created_at), db::col("updated_at", &T::updated_at));
    }
};

// "PERMIS_CATEGORIES": a category covered by a licence (link rows, no time stamps).
struct PermisCategorie {
    // Together with categorie_id this identifies the row: both columns carry db::key and there is
    // no separate id. A licence covering three categories takes three rows with the same
    // permis_id.
    std::int64_t permis_id = 0;
    std::int64_t categorie_id = 0;

    static constexpr const char* table = "PERMIS_CATEGORIES";
    static constexpr auto columns() {
        using T = PermisCategorie;
        return db::columns(db::col("permis_id", &T::permis_id, db::key),
                           db::col("categorie_id", &T::categorie_id, db::key));
    }
};

// "HISTORIQUE_STATUTS_CHAUFFEURS": one change of a driver's status (rows are only added).
struct HistoriqueStatutChauffeur {
    std::int64_t id = 0;
    std::int64_t chauffeur_id = 0;
    // Optional because a driver's first recorded status has no earlier one to name, whereas
    // nouveau_statut must always be given.
    std::optional<QString> ancien_statut;
    QString nouveau_statut;
    // The day the change applies, kept apart from created_at so that a change can be entered
    // before or after it takes effect.
    QDate date_effet;
    std::optional<QString> motif;
    std::optional<std::int64_t> utilisateur_id;
    QDateTime created_at;
    QDateTime updated_at;

    static constexpr const char* table = "HISTORIQUE_STATUTS_CHAUFFEURS";
    static constexpr auto columns() {
        using T = HistoriqueStatutChauffeur;
        return db::columns(db::col("id", &T::id, db::primary_key), db::col("chauffeur_id", &T::chauffeur_id),
                           db::col("ancien_statut", &T::ancien_statut, db::varchar(20)),
                           db::col("nouveau_statut", &T::nouveau_statut, db::varchar(20)),
                           db::col("date_effet", &T::date_effet),
                           db::col("motif", &T::motif, db::varchar(255)),
                           db::col("utilisateur_id", &T::utilisateur_id),
                           db::col("created_at", &T::created_at), db::col("updated_at", &T::updated_at));
    }
};

// "CONTRATS_CHAUFFEURS": an employment contract of a driver, or an amendment to one.
struct ContratChauffeur {
    std::int64_t id = 0;
    std::int64_t chauffeur_id = 0;
    QString type_contrat;
    std::optional<QString> reference;
    std::optional<QDate> date_signature;
    // Not optional, unlike the end: en_vigueur_le compares it with the day first, so it has to be
    // set before that test means anything.
    QDate date_debut;
    // Included in the contract: with a start on the 1st and an end on the 15th, the 15th is in
    // force and the 16th is not.
    std::optional<QDate> date_fin;
    // Refers to another row of this same table when the contract amends one, and is empty
    // otherwise. en_vigueur_le judges each row by its own dates and does not consult the parent,
    // so an amendment and its parent can both be in force on the same day.
    std::optional<std::int64_t> contrat_parent_id;
    std::optional<QString> scan;
    std::optional<QString> observations;
    QDateTime created_at;
    QDateTime updated_at;

    // In force from date_debut to date_fin, both included; without an end it stays in force.
    bool en_vigueur_le(const QDate& day = clock::today()) const;

    static constexpr const char* table = "CONTRATS_CHAUFFEURS";
    static constexpr auto columns() {
        using T = ContratChauffeur;
        return db::columns(
            db::col("id", &T::id, db::primary_key), db::col("chauffeur_id", &T::chauffeur_id),
            db::col("type_contrat", &T::type_contrat, db::varchar(30)),
            db::col("reference", &T::reference, db::varchar(80)),
            db::col("date_signature", &T::date_signature), db::col("date_debut", &T::date_debut),
            db::col("date_fin", &T::date_fin), db::col("contrat_parent_id", &T::contrat_parent_id),
            db::col("scan", &T::scan, db::varchar(500)), db::col("observations", &T::observations),
            db::col("created_at", &T::created_at), db::col("updated_at", &T::updated_at));
    }
};

// "DOCUMENTS_CHAUFFEURS": a file attached to a driver.
struct DocumentChauffeur {
    std::int64_t id = 0;
    std::int64_t chauffeur_id = 0;
    QString type_document;
    // Required, unlike the scans of licences and contracts, since a document row exists to point
    // at a file. Chauffeur::store_attachment gives a path for it; deleting or moving the file does
    // not update the row.
    QString chemin;
    std::optional<QString> description;
    QDateTime created_at;
    QDateTime updated_at;

    static constexpr const char* table = "DOCUMENTS_CHAUFFEURS";
    static constexpr auto columns() {
        using T = DocumentChauffeur;
        return db::columns(db::col("id", &T::id, db::primary_key), db::col("chauffeur_id", &T::chauffeur_id),
                           db::col("type_document", &T::type_document, db::varchar(50)),
                           db::col("chemin", &T::chemin, db::varchar(500)),
                           db::col("description", &T::description, db::varchar(255)),
                           db::col("created_at", &T::created_at), db::col("updated_at", &T::updated_at));
    }
};

// "VEHICULES": a vehicle of the fleet.
struct Vehicule {
    std::int64_t id = 0;
    QString code;
    QString immatriculation;
    std::optional<QString> marque;
    std::optional<QString> modele;
    // Describes the vehicle alone. GroupeTransport::capacite_maximale is a separate number, and
    // neither is computed from the other here.
    std::int64_t places_autorisees = 0;
    std::optional<QString> type_vehicule;
    // Refers to CategoriePermis, the same rows that PermisCategorie links to licences, so a
    // vehicle's category and a driver's can be compared by id.
    std::optional<std::int64_t> categorie_permis_id;
    QString statut = status::ACTIF;
    // Like the technical inspection date below, a bare date with no test attached; the vehicle
    // offers no counterpart to valide_le, so a caller compares it with the day itself.
    std::optional<QDate> date_assurance;
    std::optional<QDate> date_visite_technique;
    std::optional<QString> observations;
    QDateTime created_at;
    QDateTime updated_at;

    static constexpr const char* table = "VEHICULES";
    static constexpr auto columns() {
        using T = Vehicule;
        return db::columns(
            db::col("id", &T::id, db::primary_key), db::col("code", &T::code, db::varchar(20)),
            db::col("immatriculation", &T::immatriculation, db::varchar(30)),
            db::col("marque", &T::marque, db::varchar(50)), db::col("modele", &T::modele, db::varchar(50)),
            db::col("places_autorisees", &T::places_autorisees),
            db::col("type_vehicule", &T::type_vehicule, db::varchar(50)),
            db::col("categorie_permis_id", &T::categorie_permis_id),
            db::col("statut", &T::statut, db::varchar(20)), db::col("date_assurance", &T::date_assurance),
            db::col("date_visite_technique", &T::date_visite_technique),
            db::col("observations", &T::observations), db::col("created_at", &T::created_at),
            db::col("updated_at", &T::updated_at));
    }
};

// "GROUPES_TRANSPORT": the transport group of one district, with its current driver and vehicle.
struct GroupeTransport {
    std::int64_t id = 0;
    QString code;
    std::int64_t quartier_id = 0;
    // Empty while the group has no driver, and likewise for the vehicle: a group can exist before
    // either is chosen. These two hold the current pair; assigning them neither closes nor opens a
    // HistoriqueAffectationChauffeur row, which the caller must handle.
    std::optional<std::int64_t> chauffeur_id;
    std::optional<std::int64_t> vehicule_id;
    // Stored as its own figure, so giving the group a smaller vehicle leaves it as it was.
    std::int64_t capacite_maximale = 0;
    // Optional here but required in InscriptionTransport, so an empty fee must be resolved to an
    // amount before a registration is made.
    std::optional<Money> tarif_mensuel;
    QString statut = status::ACTIF;
    std::optional<QString> remarques;
    QDateTime created_at;
    QDateTime updated_at;

    static constexpr const char* table = "GROUPES_TRANSPORT";
    static constexpr auto columns() {
        using T = GroupeTransport;
        return db::columns(
            db::col("id", &T::id, db::primary_key), db::col("code", &T::code, db::varchar(20)),
            db::col("quartier_id", &T::quartier_id), db::col("chauffeur_id", &T::chauffeur_id),
            db::col("vehicule_id", &T::vehicule_id), db::col("capacite_maximale", &T::capacite_maximale),
            db::col("tarif_mensuel", &T::tarif_mensuel, db::money),
            db::col("statut", &T::statut, db::varchar(20)), db::col("remarques", &T::remarques),
            db::col("created_at", &T::created_at), db::col("updated_at", &T::updated_at));
    }
};

// "HISTORIQUE_AFFECTATIONS_CHAUFFEURS": a period during which a driver and a vehicle served a group.
struct HistoriqueAffectationChauffeur {
    std::int64_t id = 0;
    std::int64_t groupe_transport_id = 0;
    // Both halves of the pair are optional, so a period can record a driver without a vehicle or
    // the reverse. Replacing one of them midway calls for a new row, because a row has a single
    // span for both.
    std::optional<std::int64_t> chauffeur_id;
    std::optional<std::int64_t> vehicule_id;
    QDate date_debut;
    // Empty while the period is still running.
    std::optional<QDate> date_fin;
    QDateTime created_at;
    QDateTime updated_at;

    static constexpr const char* table = "HISTORIQUE_AFFECTATIONS_CHAUFFEURS";
    static constexpr auto columns() {
        using T = HistoriqueAffectationChauffeur;
        return db::columns(db::col("id", &T::id, db::primary_key),
                           db::col("groupe_transport_id", &T::groupe_transport_id),
                           db::col("chauffeur_id", &T::chauffeur_id), db::col("vehicule_id", &T::vehicule_id),
                           db::col("date_debut", &T::date_debut), db::col("date_fin", &T::date_fin),
                           db::col("created_at", &T::created_at), db::col("updated_at", &T::updated_at));
    }
};

// "CIRCUITS_TRANSPORT": a named route of a transport group.
struct CircuitTransport {
    std::int64_t id = 0;
    // A circuit names its group but no driver or vehicle; those are found on the group or on the
    // planned trip.
    std::int64_t groupe_transport_id = 0;
    QString nom;
    bool actif = true;
    QDateTime created_at;
    QDateTime updated_at;

    static constexpr const char* table = "CIRCUITS_TRANSPORT";
    static constexpr auto columns() {
        using T = CircuitTransport;
        return db::columns(db::col("id", &T::id, db::primary_key),
                           db::col("groupe_transport_id", &T::groupe_transport_id),
                           db::col("nom", &T::nom, db::varchar(100)), db::col("actif", &T::actif),
                           db::col("created_at", &T::created_at), db::col("updated_at", &T::updated_at));
    }
};

// "POINTS_RAMASSAGE": a pick-up point of a circuit; a deactivated point holds minus its id as ordre.
struct PointRamassage {
    std::int64_t id = 0;
    std::int64_t circuit_id = 0;
    QString nom;
    // Example: the point with id 12 that was third goes from 3 to -12 when deactivated. That frees
    // 3 for another point, and since ids differ, no two deactivated points collide. The former
    // position is not kept in the row, so reactivating a point needs a new ordre as well as actif
    // set to true.
    std::int64_t ordre = 0;
    // A time of day without a date, since the same stop recurs; it is empty when no time is given.
    std::optional<QTime> heure_passage;
    bool actif = true;
    QDateTime created_at;
    QDateTime updated_at;

    static constexpr const char* table = "POINTS_RAMASSAGE";
    static constexpr auto columns() {
        using T = PointRamassage;
        return db::columns(db::col("id", &T::id, db::primary_key), db::col("circuit_id", &T::circuit_id),
                           db::col("nom", &T::nom, db::varchar(150)), db::col("ordre", &T::ordre),
                           db::col("heure_passage", &T::heure_passage), db::col("actif", &T::actif),
                           db::col("created_at", &T::created_at), db::col("updated_at", &T::updated_at));
    }
};

// "INSCRIPTIONS_TRANSPORT": a student's registration in a transport group, with its frozen fee.
struct InscriptionTransport {
    std::int64_t id = 0;
    std::int64_t eleve_id = 0;
    std::int64_t annee_id = 0;
    std::int64_t groupe_transport_id = 0;
    std::optional<std::int64_t> point_ramassage_id;
    // Covers both directions by default, whereas a TrajetPlanifie runs in one, so a round trip
    // takes a passenger row on a trip each way.
    QString type_trajet = trip_type::ALLER_RETOUR;
    // The registration's own copy of the fee. If the group's fee goes from 200 to 250, a
    // registration made at 200 stays at 200 until this field is changed.
    Money tarif_mensuel;
    QDate date_debut;
    std::optional<QDate> date_fin;
    QString statut = status::ACTIVE;
    // False unless set on purpose. The flag does not say which rule was waived; the free text in
    // motif is the place in the row that can explain it.
    bool exception_autorisee = false;
    std::optional<QString> motif;
    QDateTime created_at;
    QDateTime updated_at;

    static constexpr const char* table = "INSCRIPTIONS_TRANSPORT";
    static constexpr auto columns() {
        using T = InscriptionTransport;
        return db::columns(
            db::col("id", &T::id, db::primary_key), db::col("eleve_id", &T::eleve_id),
            db::col("annee_id", &T::annee_id), db::col("groupe_transport_id", &T::groupe_transport_id),
            db::col("point_ramassage_id", &T::point_ramassage_id),
            db::col("type_trajet", &T::type_trajet, db::varchar(15)),
            db::col("tarif_mensuel", &T::tarif_mensuel, db::money), db::col("date_debut", &T::date_debut),
            db::col("date_fin", &T::date_fin), db::col("statut", &T::statut, db::varchar(20)),
            db::col("exception_autorisee", &T::exception_autorisee),
            db::col("motif", &T::motif, db::varchar(255)), db::col("created_at", &T::created_at),
            db::col("updated_at", &T::updated_at));
    }
};

// "TRAJETS_PLANIFIES": a recurring run of a circuit in one direction.
struct TrajetPlanifie {
    std::int64_t id = 0;
    std::int64_t circuit_id = 0;
    // The trip carries its own driver and vehicle, both required, instead of reading the group's.
    // Changing them on GroupeTransport therefore leaves existing trips as they are, and those have
    // to be updated separately.
    std::int64_t chauffeur_id = 0;
    std::int64_t vehicule_id = 0;
    // No default, unlike the days: the direction must be chosen for each trip.
    QString sens;
    // Day numbers kept as one comma-separated text; the default lists six and leaves out 7. All
    // seven take 13 characters, within the 20 declared for the column. A reader has to split on
    // the comma, and the struct rejects neither repeats nor unknown numbers.
    QString jours = QStringLiteral("1,2,3,4,5,6");
    QTime heure_depart;
    QDate date_debut;
    std::optional<QDate> date_fin;
    bool actif = true;
    QDateTime created_at;
    QDateTime updated_at;

    static constexpr const char* table = "TRAJETS_PLANIFIES";
    static constexpr auto columns() {
        using T = TrajetPlanifie;
        return db::columns(db::col("id", &T::id, db::primary_key), db::col("circuit_id", &T::circuit_id),
                           db::col("chauffeur_id", &T::chauffeur_id), db::col("vehicule_id", &T::vehicule_id),
                           db::col("sens", &T::sens, db::varchar(10)),
                           db::col("jours", &T::jours, db::varchar(20)),
                           db::col("heure_depart", &T::heure_depart), db::col("date_debut", &T::date_debut),
                           db::col("date_fin", &T::date_fin), db::col("actif", &T::actif),
                           db::col("created_at", &T::created_at), db::col("updated_at", &T::updated_at));
    }
};

// "PASSAGERS_TRAJETS": a transport registration riding a planned trip.
struct PassagerTrajet {
    std::int64_t id = 0;
    std::int64_t trajet_id = 0;
    // Points to the registration and not to the student, so the student, the year and the fee are
    // reached through InscriptionTransport.
    std::int64_t inscription_transport_id = 0;
    // Separate from the registration's own pick-up point, so a passenger can board one trip
    // elsewhere than on the others.
    std::optional<std::int64_t> point_ramassage_id;
    QDateTime created_at;
    QDateTime updated_at;

    static constexpr const char* table = "PASSAGERS_TRAJETS";
    static constexpr auto columns() {
        using T = PassagerTrajet;
        return db::columns(db::col("id", &T::id, db::primary_key), db::col("trajet_id", &T::trajet_id),
                           db::col("inscription_transport_id", &T::inscription_transport_id),
                           db::col("point_ramassage_id", &T::point_ramassage_id),
                           db::col("created_at", &T::created_at), db::col("updated_at", &T::updated_at));
    }
};

using TransportEntities =
    std::tuple<CategoriePermis, Chauffeur, PermisConduire, PermisCategorie, HistoriqueStatutChauffeur,
               ContratChauffeur, DocumentChauffeur, Vehicule, GroupeTransport, HistoriqueAffectationChauffeur,
               CircuitTransport, PointRamassage, InscriptionTransport, TrajetPlanifie, PassagerTrajet>;

}  // namespace darsova::models

// The mapper of these entities is compiled once, in transport_mapper.cpp (see db::Mapper).
namespace darsova::db {
// Each declaration stops the including files from instantiating the mapper themselves, so it needs
// its matching definition in transport_mapper.cpp; without one, code that uses the mapper can fail
// at link time. They sit in darsova::db because an explicit instantiation has to appear in a
// namespace enclosing the template.
extern template struct Mapper<models::CategoriePermis>;
extern template struct Mapper<models::Chauffeur>;
extern template struct Mapper<models::PermisConduire>;
extern template struct Mapper<models::PermisCategorie>;
extern template struct Mapper<models::HistoriqueStatutChauffeur>;
extern template struct Mapper<models::ContratChauffeur>;
extern template struct Mapper<models::DocumentChauffeur>;
extern template struct Mapper<models::Vehicule>;
extern template struct Mapper<models::GroupeTransport>;
extern template struct Mapper<models::HistoriqueAffectationChauffeur>;
extern template struct Mapper<models::CircuitTransport>;
extern template struct Mapper<models::PointRamassage>;
extern template struct Mapper<models::InscriptionTransport>;
extern template struct Mapper<models::TrajetPlanifie>;
// The fifteen declarations follow the order of TransportEntities, which makes a gap easy to spot;
// a new entity goes into the tuple, this list and the mapper file together.
extern template struct Mapper<models::PassagerTrajet>;
}  // namespace darsova::db
