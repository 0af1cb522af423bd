#pragma once
// Salaried staff (security, cleaning, administration) with their documents, and their pay:
// pay months, lines, advances with their imputations, settlements and the journal of closings.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <tuple>

#include "darsova/database/base.h"
#include "darsova/database/models/teacher_payroll.h"
#include "darsova/database/stored_codes.h"
#include "darsova/foundation/clock.h"
#include "darsova/foundation/money.h"

namespace darsova::models {

// The staff categories; each is also the code of the expense category under which the money-out
// journal files the person's pay.
inline constexpr std::array<const char*, 3> STAFF_CATEGORIES = {
    expense_category::SAL_SECURITE, expense_category::SAL_NETTOYAGE, expense_category::SAL_ADMIN};
// The employment statuses, in the order in which the screens list them.
inline constexpr std::array<const char*, 5> STAFF_STATUSES = {status::ACTIF, status::SUSPENDU, status::CONGE,
                                                              status::TEMPORAIRE, status::ARCHIVE};

// "PERSONNEL_SALARIE": a non-teaching employee with a fixed monthly salary.
struct PersonnelSalarie {
    std::int64_t id = 0;
    QString code;
    QString categorie;
    QString nom;
    QString prenom;
    std::optional<QString> cin;
    std::optional<QString> telephone;
    std::optional<QString> telephone2;
    std::optional<QString> adresse;
    std::optional<QString> contact_urgence;
    std::optional<QDate> date_naissance;
    std::optional<std::int64_t> quartier_id;
    std::optional<QString> photo;
    Money salaire_mensuel;
    QDate date_debut;
    bool actif = true;
    QString statut = status::ACTIF;
    std::optional<QString> observations;
    QDateTime created_at;
    QDateTime updated_at;

    // Family name, one space, first name, both as stored.
    QString nom_complet() const;
    // Sets the status and keeps `actif` with it: false exactly for "ARCHIVE".
    void set_statut(const QString& code);
    // <data_dir>/attachments/personnel/<id>; an empty data_dir means the program's data directory.
    QString attachment_folder(const QString& data_dir = {}) const;
    // Copies a picked document into the person's folder as "<stem of kind>_<yyyyMMdd of day>_<file
    // name>", or with the first free counter before the file name when that is taken, and returns
    // the stored path.
    QString store_document(const QString& source, const QString& kind, const QDate& day = clock::today(),
                           const QString& data_dir = {}) const;

    static constexpr const char* table = "PERSONNEL_SALARIE";
    static constexpr auto columns() {
        using T = PersonnelSalarie;
        return db::columns(
            db::col("id", &T::id, db::primary_key), db::col("code", &T::code, db::varchar(20)),
            db::col("categorie", &T::categorie, db::varchar(40)), db::col("nom", &T::nom, db::varchar(80)),
            db::col("prenom", &T::prenom, db::varchar(80)), db::col("cin", &T::cin, db::varchar(20)),
            db::col("telephone", &T::telephone, db::varchar(30)),
            db::col("telephone2", &T::telephone2, db::varchar(30)),
            db::col("adresse", &T::adresse, db::varchar(255)),
            db::col("contact_urgence", &T::contact_urgence, db::varchar(150)),
            db::col("date_naissance", &T::date_naissance), db::col("quartier_id", &T::quartier_id),
            db::col("photo", &T::photo, db::varchar(500)),
            db::col("salaire_mensuel", &T::salaire_mensuel, db::money), db::col("date_debut", &T::date_debut),
            db::col("actif", &T::actif), db::col("statut", &T::statut, db::varchar(12)),
            db::col("observations", &T::observations), db::col("created_at", &T::created_at),
            db::col("updated_at", &T::updated_at));
    }
};

// "DOCUMENTS_PERSONNEL": a file attached to a salaried person.
struct DocumentPersonnel {
    std::int64_t id = 0;
    std::int64_t personnel_id = 0;
    QString type_document;
    QString chemin;
    std::optional<QString> description;
    QDateTime created_at;
    QDateTime updated_at;

    static constexpr const char* table = "DOCUMENTS_PERSONNEL";
    static constexpr auto columns() {
        using T = DocumentPersonnel;
        return db::columns(db::col("id", &T::id, db::primary_key), db::col("personnel_id", &T::personnel_id),
                           db::col("type_document", &T::type_document, db::varchar(50)),
                           db::col("chemin", &T::chemin, db::varchar(500)),
                           db::col("description", &T::description, db::varchar(255)),
                           db::col("created_at", &T::created_at), db::col("updated_at", &T::updated_at));
    }
};

// "PERIODES_PAIE_PERSONNEL": one person's pay for one month. Computed when net_du is set.
struct PeriodePaiePersonnel {
    std::int64_t id = 0;
    std::int64_t personnel_id = 0;
    QString mois;
    QString statut = status::OUVERTE;
    std::optional<Money> salaire_base;
    Money total_primes;
    Money total_indemnites;
    Money total_retenues;
    std::optional<Money> net_du;
    std::optional<QDateTime> calcule_le;
    QDateTime created_at;
    QDateTime updated_at;

    bool calculee() const { return net_du.has_value(); }
    // What remains to pay: net_du (0 while empty) less the imputed advances, less the valid
    // settlements; negative after an exceptional settlement.
    Total reste(const Total& imputations, const Total& paye) const;
    // The payment status (pay_period_status) given the month's imputations and valid settlements.
    QString statut_paiement(const Total& imputations, const Total& paye) const;

    static constexpr const char* table = "PERIODES_PAIE_PERSONNEL";
    static constexpr auto columns() {
        using T = PeriodePaiePersonnel;
        return db::columns(db::col("id", &T::id, db::primary_key), db::col("personnel_id", &T::personnel_id),
                           db::col("mois", &T::mois, db::varchar(7)),
                           db::col("statut", &T::statut, db::varchar(20)),
                           db::col("salaire_base", &T::salaire_base, db::money),
                           db::col("total_primes", &T::total_primes, db::money),
                           db::col("total_indemnites", &T::total_indemnites, db::money),
                           db::col("total_retenues", &T::total_retenues, db::money),
                           db::col("net_du", &T::net_du, db::money), db::col("calcule_le", &T::calcule_le),
                           db::col("created_at", &T::created_at), db::col("updated_at", &T::updated_at));
    }
};

// "ELEMENTS_PAIE_PERSONNEL": a bonus ("PRIME"), allowance ("INDEMNITE") or deduction ("RETENUE").
struct ElementPaiePersonnel {
    std::int64_t id = 0;
    std::int64_t periode_id = 0;
    QString type;
    QString libelle;
    Money montant;
    std::int64_t utilisateur_id = 0;
    QDateTime created_at;
    QDateTime updated_at;

    static constexpr const char* table = "ELEMENTS_PAIE_PERSONNEL";
    static constexpr auto columns() {
        using T = ElementPaiePersonnel;
        return db::columns(
            db::col("id", &T::id, db::primary_key), db::col("periode_id", &T::periode_id),
            db::col("type", &T::type, db::varchar(10)), db::col("libelle", &T::libelle, db::varchar(150)),
            db::col("montant", &T::montant, db::money), db::col("utilisateur_id", &T::utilisateur_id),
            db::col("created_at", &T::created_at), db::col("updated_at", &T::updated_at));
    }
};

// "AVANCES_PERSONNEL": money paid to a person ahead of pay, charged in parts to pay months.
struct AvancePersonnel {
    std::int64_t id = 0;
    std::int64_t personnel_id = 0;
    QDate date_avance;
    Money montant;
    std::optional<QString> motif;
    std::int64_t mode_paiement_id = 0;
    std::int64_t utilisateur_id = 0;
    QString statut = status::VALIDE;
    QDateTime created_at;
    QDateTime updated_at;

    // What is left to charge, given the sum of the advance's imputations: montant less that sum
    // while "VALIDE", 0.00 otherwise.
    Total solde(const Total& impute) const;

    static constexpr const char* table = "AVANCES_PERSONNEL";
    static constexpr auto columns() {
        using T = AvancePersonnel;
        return db::columns(
            db::col("id", &T::id, db::primary_key), db::col("personnel_id", &T::personnel_id),
            db::col("date_avance", &T::date_avance), db::col("montant", &T::montant, db::money),
            db::col("motif", &T::motif, db::varchar(255)), db::col("mode_paiement_id", &T::mode_paiement_id),
            db::col("utilisateur_id", &T::utilisateur_id), db::col("statut", &T::statut, db::varchar(10)),
            db::col("created_at", &T::created_at), db::col("updated_at", &T::updated_at));
    }
};

// "IMPUTATIONS_AVANCES_PERSONNEL": all or part of an advance charged against one pay month.
struct ImputationAvancePersonnel {
    std::int64_t id = 0;
    std::int64_t avance_id = 0;
    std::int64_t periode_id = 0;
    Money montant;
    std::int64_t utilisateur_id = 0;
    QDateTime created_at;
    QDateTime updated_at;

    static constexpr const char* table = "IMPUTATIONS_AVANCES_PERSONNEL";
    static constexpr auto columns() {
        using T = ImputationAvancePersonnel;
        return db::columns(db::col("id", &T::id, db::primary_key), db::col("avance_id", &T::avance_id),
                           db::col("periode_id", &T::periode_id), db::col("montant", &T::montant, db::money),
                           db::col("utilisateur_id", &T::utilisateur_id),
                           db::col("created_at", &T::created_at), db::col("updated_at", &T::updated_at));
    }
};

// "REGLEMENTS_PERSONNEL": a payment made to a person for one pay month.
struct ReglementPersonnel {
    std::int64_t id = 0;
    std::int64_t periode_id = 0;
    QDate date_reglement;
    Money montant;
    std::int64_t mode_paiement_id = 0;
    std::optional<QString> reference;
    std::int64_t utilisateur_id = 0;
    bool exceptionnel = false;
    std::optional<QString> justification;
    QString statut = status::VALIDE;
    QDateTime created_at;
    QDateTime updated_at;

    static constexpr const char* table = "REGLEMENTS_PERSONNEL";
    static constexpr auto columns() {
        using T = ReglementPersonnel;
        return db::columns(
            db::col("id", &T::id, db::primary_key), db::col("periode_id", &T::periode_id),
            db::col("date_reglement", &T::date_reglement), db::col("montant", &T::montant, db::money),
            db::col("mode_paiement_id", &T::mode_paiement_id),
            db::col("reference", &T::reference, db::varchar(80)),
            db::col("utilisateur_id", &T::utilisateur_id), db::col("exceptionnel", &T::exceptionnel),
            db::col("justification", &T::justification, db::varchar(255)),
            db::col("statut", &T::statut, db::varchar(10)), db::col("created_at", &T::created_at),
            db::col("updated_at", &T::updated_at));
    }
};

// "CLOTURES_PAIE_PERSONNEL": the journal of closings and reopenings (no time stamps).
struct CloturePaiePersonnel {
    std::int64_t id = 0;
    std::int64_t periode_id = 0;
    QString action;
    QDateTime horodatage;
    std::int64_t utilisateur_id = 0;
    std::optional<QString> justification;

    static constexpr const char* table = "CLOTURES_PAIE_PERSONNEL";
    static constexpr auto columns() {
        using T = CloturePaiePersonnel;
        return db::columns(db::col("id", &T::id, db::primary_key), db::col("periode_id", &T::periode_id),
                           db::col("action", &T::action, db::varchar(15)),
                           db::col("horodatage", &T::horodatage, db::now_default),
                           db::col("utilisateur_id", &T::utilisateur_id),
                           db::col("justification", &T::justification, db::varchar(255)));
    }
};

using StaffEntities =
    std::tuple<PersonnelSalarie, DocumentPersonnel, PeriodePaiePersonnel, ElementPaiePersonnel,
               AvancePersonnel, ImputationAvancePersonnel, ReglementPersonnel, CloturePaiePersonnel>;

}  // namespace darsova::models

// The mapper of these entities is compiled once, in staff_mapper.cpp (see db::Mapper).
namespace darsova::db {
extern template struct Mapper<models::PersonnelSalarie>;
extern template struct Mapper<models::DocumentPersonnel>;
extern template struct Mapper<models::PeriodePaiePersonnel>;
extern template struct Mapper<models::ElementPaiePersonnel>;
extern template struct Mapper<models::AvancePersonnel>;
extern template struct Mapper<models::ImputationAvancePersonnel>;
extern template struct Mapper<models::ReglementPersonnel>;
extern template struct Mapper<models::CloturePaiePersonnel>;
}  // namespace darsova::db
