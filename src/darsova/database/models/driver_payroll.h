#pragma once
// Driver pay: dated base salaries, pay months with their frozen amounts, bonus/allowance/deduction
// lines and contribution detail; advances, their imputations on pay months, settlements and the
// journal of closings.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>
#include <tuple>

#include "darsova/database/base.h"
#include "darsova/database/models/teacher_payroll.h"
#include "darsova/database/stored_codes.h"
#include "darsova/foundation/money.h"

namespace darsova::models {

// "HISTORIQUE_SALAIRES_CHAUFFEURS": a driver's base salary over a span of dates.
struct HistoriqueSalaireChauffeur {
    std::int64_t id = 0;
    std::int64_t chauffeur_id = 0;
    Money salaire_base;
    QString nature = pay_nature::BRUT;
    QDate date_debut;
    std::optional<QDate> date_fin;
    std::optional<QString> observations;
    QDateTime created_at;
    QDateTime updated_at;

    static constexpr const char* table = "HISTORIQUE_SALAIRES_CHAUFFEURS";
    static constexpr auto columns() {
        using T = HistoriqueSalaireChauffeur;
        return db::columns(db::col("id", &T::id, db::primary_key), db::col("chauffeur_id", &T::chauffeur_id),
                           db::col("salaire_base", &T::salaire_base, db::money),
                           db::col("nature", &T::nature, db::varchar(20)),
                           db::col("date_debut", &T::date_debut), db::col("date_fin", &T::date_fin),
                           db::col("observations", &T::observations, db::varchar(255)),
                           db::col("created_at", &T::created_at), db::col("updated_at", &T::updated_at));
    }
};

// What the last computation of a driver pay month used, stored as one-line JSON: "salaire_id",
// "salaire" (two decimals), "nature" and "cotisations" (the frozen contribution rates: always an
// empty list, since no contribution is computed).
struct SnapshotPaieChauffeur {
    std::int64_t salaire_id = 0;
    Money salaire;
    QString nature;

    QString to_json() const;
};

// "PERIODES_PAIE_CHAUFFEURS": the pay of one driver for one month. Computed when net_du is set.
struct PeriodePaieChauffeur {
    std::int64_t id = 0;
    std::int64_t chauffeur_id = 0;
    QString mois;
    QString statut = status::OUVERTE;
    std::optional<Money> salaire_base;
    Money total_primes;
    Money total_indemnites;
    Money total_retenues;
    Money cotisations_salariales;
    Money cotisations_patronales;
    std::optional<Money> net_du;
    std::optional<QString> snapshot_json;
    std::optional<QDateTime> calcule_le;
    QDateTime created_at;
    QDateTime updated_at;

    bool calculee() const { return net_du.has_value(); }
    // What remains to pay: net_du (0 while empty) less the imputed advances, less the valid
    // settlements; negative after an exceptional settlement.
    Total reste(const Total& imputations, const Total& paye) const;
    // The payment status (pay_period_status) given the month's imputations and valid settlements.
    QString statut_paiement(const Total& imputations, const Total& paye) const;

    static constexpr const char* table = "PERIODES_PAIE_CHAUFFEURS";
    static constexpr auto columns() {
        using T = PeriodePaieChauffeur;
        return db::columns(db::col("id", &T::id, db::primary_key), db::col("chauffeur_id", &T::chauffeur_id),
                           db::col("mois", &T::mois, db::varchar(7)),
                           db::col("statut", &T::statut, db::varchar(20)),
                           db::col("salaire_base", &T::salaire_base, db::money),
                           db::col("total_primes", &T::total_primes, db::money),
                           db::col("total_indemnites", &T::total_indemnites, db::money),
                           db::col("total_retenues", &T::total_retenues, db::money),
                           db::col("cotisations_salariales", &T::cotisations_salariales, db::money),
                           db::col("cotisations_patronales", &T::cotisations_patronales, db::money),
                           db::col("net_du", &T::net_du, db::money),
                           db::col("snapshot_json", &T::snapshot_json), db::col("calcule_le", &T::calcule_le),
                           db::col("created_at", &T::created_at), db::col("updated_at", &T::updated_at));
    }
};

// "ELEMENTS_PAIE_CHAUFFEURS": a bonus ("PRIME"), allowance ("INDEMNITE") or deduction ("RETENUE").
struct ElementPaieChauffeur {
    std::int64_t id = 0;
    std::int64_t periode_id = 0;
    QString type;
    QString libelle;
    Money montant;
    std::int64_t utilisateur_id = 0;
    QDateTime created_at;
    QDateTime updated_at;

    static constexpr const char* table = "ELEMENTS_PAIE_CHAUFFEURS";
    static constexpr auto columns() {
        using T = ElementPaieChauffeur;
        return db::columns(
            db::col("id", &T::id, db::primary_key), db::col("periode_id", &T::periode_id),
            db::col("type", &T::type, db::varchar(10)), db::col("libelle", &T::libelle, db::varchar(150)),
            db::col("montant", &T::montant, db::money), db::col("utilisateur_id", &T::utilisateur_id),
            db::col("created_at", &T::created_at), db::col("updated_at", &T::updated_at));
    }
};

// "COTISATIONS_CHAUFFEURS": one contribution of a pay month with its rates frozen.
struct CotisationChauffeur {
    std::int64_t id = 0;
    std::int64_t periode_id = 0;
    std::int64_t historique_parametre_id = 0;
    QString code;
    Money assiette;
    Decimal taux_salarial;
    Decimal taux_patronal;
    Money montant_salarial;
    Money montant_patronal;
    QDateTime created_at;
    QDateTime updated_at;

    static constexpr const char* table = "COTISATIONS_CHAUFFEURS";
    static constexpr auto columns() {
        using T = CotisationChauffeur;
        return db::columns(db::col("id", &T::id, db::primary_key), db::col("periode_id", &T::periode_id),
                           db::col("historique_parametre_id", &T::historique_parametre_id),
                           db::col("code", &T::code, db::varchar(30)),
                           db::col("assiette", &T::assiette, db::money),
                           db::col("taux_salarial", &T::taux_salarial, db::rate),
                           db::col("taux_patronal", &T::taux_patronal, db::rate),
                           db::col("montant_salarial", &T::montant_salarial, db::money),
                           db::col("montant_patronal", &T::montant_patronal, db::money),
                           db::col("created_at", &T::created_at), db::col("updated_at", &T::updated_at));
    }
};

// "AVANCES_CHAUFFEURS": money paid to a driver ahead of pay, charged in parts to pay months.
struct AvanceChauffeur {
    std::int64_t id = 0;
    std::int64_t chauffeur_id = 0;
    QDate date_avance;
    Money montant;
    std::optional<QString> motif;
    std::int64_t mode_paiement_id = 0;
    std::int64_t utilisateur_id = 0;
    QString statut = status::VALIDE;
    QDateTime created_at;
    QDateTime updated_at;

    // What is left to charge, given the sum of the advance's imputations: montant less that sum
    // while "VALIDE", 0.00 once cancelled.
    Total solde(const Total& impute) const;

    static constexpr const char* table = "AVANCES_CHAUFFEURS";
    static constexpr auto columns() {
        using T = AvanceChauffeur;
        return db::columns(
            db::col("id", &T::id, db::primary_key), db::col("chauffeur_id", &T::chauffeur_id),
            db::col("date_avance", &T::date_avance), db::col("montant", &T::montant, db::money),
            db::col("motif", &T::motif, db::varchar(255)), db::col("mode_paiement_id", &T::mode_paiement_id),
            db::col("utilisateur_id", &T::utilisateur_id), db::col("statut", &T::statut, db::varchar(10)),
            db::col("created_at", &T::created_at), db::col("updated_at", &T::updated_at));
    }
};

// "IMPUTATIONS_AVANCES_CHAUFFEURS": all or part of an advance charged against one pay month.
struct ImputationAvanceChauffeur {
    std::int64_t id = 0;
    std::int64_t avance_id = 0;
    std::int64_t periode_id = 0;
    Money montant;
    std::int64_t utilisateur_id = 0;
    QDateTime created_at;
    QDateTime updated_at;

    static constexpr const char* table = "IMPUTATIONS_AVANCES_CHAUFFEURS";
    static constexpr auto columns() {
        using T = ImputationAvanceChauffeur;
        return db::columns(db::col("id", &T::id, db::primary_key), db::col("avance_id", &T::avance_id),
                           db::col("periode_id", &T::periode_id), db::col("montant", &T::montant, db::money),
                           db::col("utilisateur_id", &T::utilisateur_id),
                           db::col("created_at", &T::created_at), db::col("updated_at", &T::updated_at));
    }
};

// "REGLEMENTS_CHAUFFEURS": a payment made to a driver for one pay month.
struct ReglementChauffeur {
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

    static constexpr const char* table = "REGLEMENTS_CHAUFFEURS";
    static constexpr auto columns() {
        using T = ReglementChauffeur;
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

// "CLOTURES_PAIE_CHAUFFEURS": the journal of closings and reopenings (no time stamps).
struct CloturePaieChauffeur {
    std::int64_t id = 0;
    std::int64_t periode_id = 0;
    QString action;
    QDateTime horodatage;
    std::int64_t utilisateur_id = 0;
    std::optional<QString> justification;

    static constexpr const char* table = "CLOTURES_PAIE_CHAUFFEURS";
    static constexpr auto columns() {
        using T = CloturePaieChauffeur;
        return db::columns(db::col("id", &T::id, db::primary_key), db::col("periode_id", &T::periode_id),
                           db::col("action", &T::action, db::varchar(15)),
                           db::col("horodatage", &T::horodatage, db::now_default),
                           db::col("utilisateur_id", &T::utilisateur_id),
                           db::col("justification", &T::justification, db::varchar(255)));
    }
};

using DriverPayrollEntities =
    std::tuple<HistoriqueSalaireChauffeur, PeriodePaieChauffeur, ElementPaieChauffeur, CotisationChauffeur,
               AvanceChauffeur, ImputationAvanceChauffeur, ReglementChauffeur, CloturePaieChauffeur>;

}  // namespace darsova::models

// The mapper of these entities is compiled once, in driver_payroll_mapper.cpp (see db::Mapper).
namespace darsova::db {
extern template struct Mapper<models::HistoriqueSalaireChauffeur>;
extern template struct Mapper<models::PeriodePaieChauffeur>;
extern template struct Mapper<models::ElementPaieChauffeur>;
extern template struct Mapper<models::CotisationChauffeur>;
extern template struct Mapper<models::AvanceChauffeur>;
extern template struct Mapper<models::ImputationAvanceChauffeur>;
extern template struct Mapper<models::ReglementChauffeur>;
extern template struct Mapper<models::CloturePaieChauffeur>;
}  // namespace darsova::db
