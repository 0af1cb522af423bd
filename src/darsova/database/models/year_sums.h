#pragma once
// The sums of the payments, allocations, dues and money-out lines that the database keeps itself,
// by day or by month, through triggers that run in the same transaction as every write to those
// rows (migration kept_year_sums): never written by the program. A row whose count is zero stands
// for no row at all.
#include <QDate>
#include <QString>
#include <cstdint>
#include <tuple>

#include "darsova/database/base.h"

namespace darsova::models {

// "TOTAUX_PAIEMENTS_JOUR": the valid payments of one day.
struct TotalPaiementsJour {
    QDate jour;
    std::int64_t montant_centimes = 0;
    std::int64_t paiements = 0;

    static constexpr const char* table = "TOTAUX_PAIEMENTS_JOUR";
    static constexpr auto columns() {
        using T = TotalPaiementsJour;
        return db::columns(db::col("jour", &T::jour, db::key),
                           db::col("montant_centimes", &T::montant_centimes),
                           db::col("paiements", &T::paiements));
    }
};

// "TOTAUX_AFFECTATIONS_JOUR": what the valid payments of one day allocated to dues of one category.
struct TotalAffectationsJour {
    QDate jour;
    QString categorie;
    std::int64_t montant_centimes = 0;
    std::int64_t affectations = 0;

    static constexpr const char* table = "TOTAUX_AFFECTATIONS_JOUR";
    static constexpr auto columns() {
        using T = TotalAffectationsJour;
        return db::columns(db::col("jour", &T::jour, db::key),
                           db::col("categorie", &T::categorie, db::key | db::varchar(20)),
                           db::col("montant_centimes", &T::montant_centimes),
                           db::col("affectations", &T::affectations));
    }
};

// "TOTAUX_ECHEANCES_MOIS": the dues not cancelled of one school year and month.
struct TotalEcheancesMois {
    std::int64_t annee_id = 0;
    QString mois;
    std::int64_t net_centimes = 0;
    std::int64_t paye_centimes = 0;
    std::int64_t echeances = 0;

    static constexpr const char* table = "TOTAUX_ECHEANCES_MOIS";
    static constexpr auto columns() {
        using T = TotalEcheancesMois;
        return db::columns(db::col("annee_id", &T::annee_id, db::key),
                           db::col("mois", &T::mois, db::key | db::varchar(7)),
                           db::col("net_centimes", &T::net_centimes),
                           db::col("paye_centimes", &T::paye_centimes), db::col("echeances", &T::echeances));
    }
};

// "TOTAUX_SORTIES_JOUR": the lines of the money-out journal of one day filed under one category.
struct TotalSortiesJour {
    QDate jour;
    QString categorie;
    std::int64_t montant_centimes = 0;
    std::int64_t lignes = 0;

    static constexpr const char* table = "TOTAUX_SORTIES_JOUR";
    static constexpr auto columns() {
        using T = TotalSortiesJour;
        return db::columns(db::col("jour", &T::jour, db::key),
                           db::col("categorie", &T::categorie, db::key | db::varchar(40)),
                           db::col("montant_centimes", &T::montant_centimes), db::col("lignes", &T::lignes));
    }
};

// "TOTAUX_PAIEMENTS_JOUR_MODE": the valid payments of one day in one payment mode (migration
// kept_receipts_sums, as the three below).
struct TotalPaiementsJourMode {
    QDate jour;
    std::int64_t mode_paiement_id = 0;
    std::int64_t montant_centimes = 0;
    std::int64_t paiements = 0;

    static constexpr const char* table = "TOTAUX_PAIEMENTS_JOUR_MODE";
    static constexpr auto columns() {
        using T = TotalPaiementsJourMode;
        return db::columns(
            db::col("jour", &T::jour, db::key), db::col("mode_paiement_id", &T::mode_paiement_id, db::key),
            db::col("montant_centimes", &T::montant_centimes), db::col("paiements", &T::paiements));
    }
};

// "TOTAUX_AFFECTATIONS_JOUR_MATIERE": what the valid payments of one day allocated to the dues of
// group enrolments whose group teaches one subject.
struct TotalAffectationsJourMatiere {
    QDate jour;
    std::int64_t matiere_id = 0;
    std::int64_t montant_centimes = 0;
    std::int64_t affectations = 0;

    static constexpr const char* table = "TOTAUX_AFFECTATIONS_JOUR_MATIERE";
    static constexpr auto columns() {
        using T = TotalAffectationsJourMatiere;
        return db::columns(db::col("jour", &T::jour, db::key), db::col("matiere_id", &T::matiere_id, db::key),
                           db::col("montant_centimes", &T::montant_centimes),
                           db::col("affectations", &T::affectations));
    }
};

using YearSumsEntities = std::tuple<TotalPaiementsJour, TotalAffectationsJour, TotalEcheancesMois,
                                    TotalSortiesJour, TotalPaiementsJourMode, TotalAffectationsJourMatiere>;

}  // namespace darsova::models
