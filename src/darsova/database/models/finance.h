/*
 * Describes the finance tables as plain structs, each giving its table name and a compile-time
 * list that ties column names to members for db::Mapper. Rows refer to each other by integer id: a
 * due may point to an invoice, and allocation rows join payments to dues. The structs load and
 * check nothing themselves; the only behaviour is the arithmetic and status of a due and the
 * filing of expense documents. Whoever writes the rows keeps the related amounts in step.
 */
#pragma once
// Invoices and dues, the (unused) tariff history, payments with their allocations over dues,
// expense categories and expenses.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>
#include <tuple>

#include "darsova/database/base.h"
#include "darsova/database/stored_codes.h"
#include "darsova/foundation/amounts.h"
#include "darsova/foundation/clock.h"

namespace darsova::models {

// "FACTURES": the invoice header of one student, school year and month.
struct Facture {
    // The header holds no total: amounts live on the dues, which point back here through
    // Echeance::facture_id.
    std::int64_t id = 0;
    QString numero;
    std::int64_t eleve_id = 0;
    std::int64_t annee_id = 0;
    QString mois;
    QDate date_emission;
    // Nothing in the struct sets the two timestamps; a fresh object holds null QDateTime values.
    QDateTime created_at;
    QDateTime updated_at;

    static constexpr const char* table = "FACTURES";
    // Each entry ties a column name to a member through a member pointer. A member added to the
    // struct without an entry here stays outside the mapping, and renaming a member leaves the
    // column name as it is, since that is a separate string.
    static constexpr auto columns() {
        using T = Facture;
        return db::columns(db::col("id", &T::id, db::primary_key),
                           db::col("numero", &T::numero, db::varchar(30)), db::col("eleve_id", &T::eleve_id),
                           db::col("annee_id", &T::annee_id), db::col("mois", &T::mois, db::varchar(7)),
                           db::col("date_emission", &T::date_emission), db::col("created_at", &T::created_at),
                           db::col("updated_at", &T::updated_at));
    }
};

// "ECHEANCES": one due of a student for one month and one purpose. Its status is never stored.
struct Echeance {
    std::int64_t id = 0;
    // Empty for a due that is on no invoice, so code that goes from dues to invoices has to allow
    // for it.
    std::optional<std::int64_t> facture_id;
    std::int64_t eleve_id = 0;
    std::int64_t annee_id = 0;
    QString mois;
    QString categorie;
    // This and the transport registration below are independent optionals: a due can name one of
    // them or neither, and the type does not rule out both.
    std::optional<std::int64_t> inscription_groupe_id;
    std::optional<std::int64_t> inscription_transport_id;
    QString libelle;
    Money montant_initial;
    Money reduction;
    // reste() starts from this stored net and ignores montant_initial and reduction. Changing the
    // reduction alone leaves the remainder as it was: with 300 initial, 50 off and 250 net,
    // raising the reduction to 100 still leaves 250 due until the net is rewritten too.
    Money montant_net;
    // A running total kept on the row. reste() and statut() read it and not the
    // AffectationPaiement rows, so adding or removing an allocation changes the status only once
    // this sum is updated as well.
    Money montant_paye;
    QDate date_limite;
    // This flag alone makes statut() answer "ANNULE"; filling motif_annulation without it has no
    // effect on the status.
    bool annulee = false;
    std::optional<QString> motif_annulation;
    QDateTime created_at;
    QDateTime updated_at;

    // What remains to pay: montant_net - montant_paye, exact.
    Money reste() const;
    // "ANNULE", "PAYE", "EN_RETARD", "PARTIEL" or "NON_PAYE" on the given day (an invalid date, like
    // no argument, means today). Late from the day after date_limite.
    QString statut(const QDate& today = clock::today()) const;

    static constexpr const char* table = "ECHEANCES";
    // The remainder and the status have no column, so a query cannot filter on them by name; they
    // have to be derived from montant_net, montant_paye, date_limite and annulee.
    static constexpr auto columns() {
        using T = Echeance;
        return db::columns(db::col("id", &T::id, db::primary_key), db::col("facture_id", &T::facture_id),
                           db::col("eleve_id", &T::eleve_id), db::col("annee_id", &T::annee_id),
                           db::col("mois", &T::mois, db::varchar(7)),
                           db::col("categorie", &T::categorie, db::varchar(20)),
                           db::col("inscription_groupe_id", &T::inscription_groupe_id),
                           db::col("inscription_transport_id", &T::inscription_transport_id),
                           db::col("libelle", &T::libelle, db::varchar(200)),
                           db::col("montant_initial", &T::montant_initial, db::money),
                           db::col("reduction", &T::reduction, db::money),
                           db::col("montant_net", &T::montant_net, db::money),
                           db::col("montant_paye", &T::montant_paye, db::money),
                           db::col("date_limite", &T::date_limite), db::col("annulee", &T::annulee),
                           db::col("motif_annulation", &T::motif_annulation, db::varchar(255)),
                           db::col("created_at", &T::created_at), db::col("updated_at", &T::updated_at));
    }
};

// "TARIFS": a dated tariff of one target. Part of the schema; no operation writes it.
struct Tarif {
    std::int64_t id = 0;
    QString categorie;
    std::optional<std::int64_t> matiere_niveau_id;
    std::optional<std::int64_t> groupe_id;
    std::optional<std::int64_t> quartier_id;
    std::optional<std::int64_t> groupe_transport_id;
    Money montant;
    QDate date_debut;
    std::optional<QDate> date_fin;
    std::optional<std::int64_t> utilisateur_id;
    QDateTime created_at;
    QDateTime updated_at;

    static constexpr const char* table = "TARIFS";
    static constexpr auto columns() {
        using T = Tarif;
        return db::columns(
            db::col("id", &T::id, db::primary_key), db::col("categorie", &T::categorie, db::varchar(20)),
            db::col("matiere_niveau_id", &T::matiere_niveau_id), db::col("groupe_id", &T::groupe_id),
            db::col("quartier_id", &T::quartier_id), db::col("groupe_transport_id", &T::groupe_transport_id),
            db::col("montant", &T::montant, db::money), db::col("date_debut", &T::date_debut),
            db::col("date_fin", &T::date_fin), db::col("utilisateur_id", &T::utilisateur_id),
            db::col("created_at", &T::created_at), db::col("updated_at", &T::updated_at));
    }
};

// "PAIEMENTS": a sum received at the cash desk, identified by its receipt number.
struct Paiement {
    std::int64_t id = 0;
    QString numero_recu;
    // Student and parent are both optional, so a reader cannot count on either being present.
    std::optional<std::int64_t> eleve_id;
    std::optional<std::int64_t> parent_id;
    QDate date_paiement;
    // The whole sum received. How it is spread over dues is recorded apart, in AffectationPaiement
    // rows that carry their own amounts.
    Money montant;
    std::int64_t mode_paiement_id = 0;
    std::optional<QString> reference;
    std::int64_t utilisateur_id = 0;
    std::optional<QString> remarque;
    // A new payment starts out valid without the caller setting anything; cancelling it means
    // changing this text.
    QString statut = status::VALIDE;
    // The reason, the user and the time of a cancellation are three separate optionals. They are
    // empty on a new payment, and nothing in the struct ties them to statut, so they have to be
    // written together with it.
    std::optional<QString> motif_annulation;
    std::optional<std::int64_t> annule_par;
    std::optional<QDateTime> annule_le;
    QDateTime created_at;
    QDateTime updated_at;

    static constexpr const char* table = "PAIEMENTS";
    // The widths passed to db::varchar belong to the columns; the QString members themselves
    // accept longer text.
    static constexpr auto columns() {
        using T = Paiement;
        return db::columns(
            db::col("id", &T::id, db::primary_key), db::col("numero_recu", &T::numero_recu, db::varchar(30)),
            db::col("eleve_id", &T::eleve_id), db::col("parent_id", &T::parent_id),
            db::col("date_paiement", &T::date_paiement), db::col("montant", &T::montant, db::money),
            db::col("mode_paiement_id", &T::mode_paiement_id),
            db::col("reference", &T::reference, db::varchar(80)),
            db::col("utilisateur_id", &T::utilisateur_id),
            db::col("remarque", &T::remarque, db::varchar(255)),
            db::col("statut", &T::statut, db::varchar(10)),
            db::col("motif_annulation", &T::motif_annulation, db::varchar(255)),
            db::col("annule_par", &T::annule_par), db::col("annule_le", &T::annule_le),
            db::col("created_at", &T::created_at), db::col("updated_at", &T::updated_at));
    }
};

// "AFFECTATIONS_PAIEMENTS": the part of a payment that pays one due.
struct AffectationPaiement {
    std::int64_t id = 0;
    // One payment may have several of these rows and one due may receive several. A payment of 500
    // can be held as 300 on one due and 200 on another, each with its own row.
    std::int64_t paiement_id = 0;
    std::int64_t echeance_id = 0;
    // The part given to this due only, not the full payment. The struct does not compare it with
    // Paiement::montant or with what remains on the due.
    Money montant;
    QDateTime created_at;
    QDateTime updated_at;

    static constexpr const char* table = "AFFECTATIONS_PAIEMENTS";
    static constexpr auto columns() {
        using T = AffectationPaiement;
        return db::columns(db::col("id", &T::id, db::primary_key), db::col("paiement_id", &T::paiement_id),
                           db::col("echeance_id", &T::echeance_id),
                           db::col("montant", &T::montant, db::money), db::col("created_at", &T::created_at),
                           db::col("updated_at", &T::updated_at));
    }
};

// "CATEGORIES_DEPENSES": an expense category.
struct CategorieDepense {
    std::int64_t id = 0;
    QString code;
    QString libelle_fr;
    QString libelle_ar;
    bool systeme = false;
    // New categories start active, while systeme starts false.
    bool actif = true;
    QDateTime created_at;
    QDateTime updated_at;

    static constexpr const char* table = "CATEGORIES_DEPENSES";
    static constexpr auto columns() {
        using T = CategorieDepense;
        return db::columns(db::col("id", &T::id, db::primary_key), db::col("code", &T::code, db::varchar(40)),
                           db::col("libelle_fr", &T::libelle_fr, db::varchar(100)),
                           db::col("libelle_ar", &T::libelle_ar, db::varchar(100)),
                           db::col("systeme", &T::systeme), db::col("actif", &T::actif),
                           db::col("created_at", &T::created_at), db::col("updated_at", &T::updated_at));
    }
};

// "DEPENSES": money spent outside pay, with an optional copy of its receipt document.
struct Depense {
    std::int64_t id = 0;
    QDate date_depense;
    Money montant;
    std::int64_t categorie_id = 0;
    std::optional<QString> beneficiaire;
    std::optional<QString> description;
    // store_justificatif() is static and cannot fill this member: the caller assigns the path it
    // returns. The column is 500 characters wide, which bounds the length of data directory, year
    // folder and file name together.
    std::optional<QString> justificatif;
    // Optional here, while a Paiement holds a plain id for its payment mode.
    std::optional<std::int64_t> mode_paiement_id;
    std::optional<QString> reference;
    std::int64_t utilisateur_id = 0;
    // The origin is a text and an id side by side. The id is a bare integer that names no table,
    // so the two are to be written and read as a pair.
    std::optional<QString> origine_type;
    std::optional<std::int64_t> origine_id;
    // Starts valid, as in Paiement, but a cancelled expense has room only for a reason, not for
    // the user or the time.
    QString statut = status::VALIDE;
    std::optional<QString> motif_annulation;
    QDateTime created_at;
    QDateTime updated_at;

    // <data_dir>/attachments/depenses/<yyyy of at>; an empty data_dir means the program's data directory.
    static QString justificatif_folder(const QDateTime& at, const QString& data_dir = {});
    // "<yyyyMMdd_HHmmss of at>_<file name>"; when that is taken, "<yyyyMMdd_HHmmss>_<counter>_<file name>".
    static QString justificatif_name(const QDateTime& at, const QString& source_name, int counter = 0);
    // Copies a picked receipt document under the names above (never over an existing copy) and
    // returns the stored path.
    static QString store_justificatif(const QString& source, const QDateTime& at = clock::now(),
                                      const QString& data_dir = {});

    static constexpr const char* table = "DEPENSES";
    // description is the one text column here declared without a width.
    static constexpr auto columns() {
        using T = Depense;
        return db::columns(
            db::col("id", &T::id, db::primary_key), db::col("date_depense", &T::date_depense),
            db::col("montant", &T::montant, db::money), db::col("categorie_id", &T::categorie_id),
            db::col("beneficiaire", &T::beneficiaire, db::varchar(150)),
            db::col("description", &T::description),
            db::col("justificatif", &T::justificatif, db::varchar(500)),
            db::col("mode_paiement_id", &T::mode_paiement_id),
            db::col("reference", &T::reference, db::varchar(80)),
            db::col("utilisateur_id", &T::utilisateur_id),
            db::col("origine_type", &T::origine_type, db::varchar(40)), db::col("origine_id", &T::origine_id),
            db::col("statut", &T::statut, db::varchar(10)),
            db::col("motif_annulation", &T::motif_annulation, db::varchar(255)),
            db::col("created_at", &T::created_at), db::col("updated_at", &T::updated_at));
    }
};

using FinanceEntities =
    std::tuple<Facture, Echeance, Tarif, Paiement, AffectationPaiement, CategorieDepense, Depense>;

}  // namespace darsova::models

// The mapper of these entities is compiled once, in finance_mapper.cpp (see db::Mapper).
namespace darsova::db {
// These declarations stop each including file from instantiating the mapper implicitly. Every one
// needs its matching definition in finance_mapper.cpp, or code that uses the mapper fails to link.
// A new entity therefore goes in three places: the FinanceEntities tuple, this list and that file.
extern template struct Mapper<models::Facture>;
extern template struct Mapper<models::Echeance>;
extern template struct Mapper<models::Tarif>;
extern template struct Mapper<models::Paiement>;
extern template struct Mapper<models::AffectationPaiement>;
extern template struct Mapper<models::CategorieDepense>;
extern template struct Mapper<models::Depense>;
}  // namespace darsova::db
