#pragma once
// Teacher pay: dated pay agreements in three exclusive modes, per-group rates and monthly salaries;
// pay months with their frozen computations and percentage lines; validated teaching hours;
// advances, settlements and the journal of closings. Also the payment status that every payroll
// (teachers, drivers, salaried staff) shows for a pay month.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <tuple>

#include "darsova/database/base.h"
#include "darsova/database/stored_codes.h"
#include "darsova/foundation/money.h"

namespace darsova::models {

// The teacher pay modes, in the order in which they are offered.
inline constexpr std::array<const char*, 3> MODES_ENSEIGNANT = {pay_mode::POURCENTAGE, pay_mode::HEURE,
                                                                pay_mode::MENSUEL};

// The payment status of a pay month, never stored, tested in this order: "CLOTUREE" when closed;
// "NON_CALCULEE" without an amount due; "PAYE" when the amount due is above zero and advances plus
// settlements cover it; "PARTIEL" when advances plus settlements are above zero; else "NON_PAYE".
QString pay_period_status(const std::optional<Money>& due, const Total& advances, const Total& paid,
                          bool closed);

// "CONVENTIONS_REMUNERATION_ENSEIGNANTS": a teacher's pay agreement over a span of dates.
struct ConventionRemunerationEnseignant {
    std::int64_t id = 0;
    std::int64_t enseignant_id = 0;
    QString mode;
    std::optional<Decimal> taux_pourcentage;
    std::optional<Money> tarif_horaire;
    QString assiette = QStringLiteral("GROUPES");
    QDate date_debut;
    std::optional<QDate> date_fin;
    std::optional<QString> reference;
    std::optional<QString> observations;
    QDateTime created_at;
    QDateTime updated_at;

    static constexpr const char* table = "CONVENTIONS_REMUNERATION_ENSEIGNANTS";
    static constexpr auto columns() {
        using T = ConventionRemunerationEnseignant;
        return db::columns(
            db::col("id", &T::id, db::primary_key), db::col("enseignant_id", &T::enseignant_id),
            db::col("mode", &T::mode, db::varchar(15)),
            db::col("taux_pourcentage", &T::taux_pourcentage, db::rate),
            db::col("tarif_horaire", &T::tarif_horaire, db::money),
            db::col("assiette", &T::assiette, db::varchar(20)), db::col("date_debut", &T::date_debut),
            db::col("date_fin", &T::date_fin), db::col("reference", &T::reference, db::varchar(80)),
            db::col("observations", &T::observations), db::col("created_at", &T::created_at),
            db::col("updated_at", &T::updated_at));
    }
};

// "TAUX_POURCENTAGE_GROUPES": the particular percentage an agreement grants for one group.
struct TauxPourcentageGroupe {
    std::int64_t id = 0;
    std::int64_t convention_id = 0;
    std::int64_t groupe_id = 0;
    Decimal taux_pourcentage;
    QDateTime created_at;
    QDateTime updated_at;

    static constexpr const char* table = "TAUX_POURCENTAGE_GROUPES";
    static constexpr auto columns() {
        using T = TauxPourcentageGroupe;
        return db::columns(db::col("id", &T::id, db::primary_key),
                           db::col("convention_id", &T::convention_id), db::col("groupe_id", &T::groupe_id),
                           db::col("taux_pourcentage", &T::taux_pourcentage, db::rate),
                           db::col("created_at", &T::created_at), db::col("updated_at", &T::updated_at));
    }
};

// "HISTORIQUE_SALAIRES_ENSEIGNANTS": a teacher's monthly salary over a span of dates.
struct HistoriqueSalaireEnseignant {
    std::int64_t id = 0;
    std::int64_t enseignant_id = 0;
    Money salaire_mensuel;
    QString nature = pay_nature::BRUT;
    QDate date_debut;
    std::optional<QDate> date_fin;
    QDateTime created_at;
    QDateTime updated_at;

    static constexpr const char* table = "HISTORIQUE_SALAIRES_ENSEIGNANTS";
    static constexpr auto columns() {
        using T = HistoriqueSalaireEnseignant;
        return db::columns(db::col("id", &T::id, db::primary_key),
                           db::col("enseignant_id", &T::enseignant_id),
                           db::col("salaire_mensuel", &T::salaire_mensuel, db::money),
                           db::col("nature", &T::nature, db::varchar(20)),
                           db::col("date_debut", &T::date_debut), db::col("date_fin", &T::date_fin),
                           db::col("created_at", &T::created_at), db::col("updated_at", &T::updated_at));
    }
};

// "PERIODES_REMUNERATION_ENSEIGNANTS": one teacher's pay month.
struct PeriodeRemunerationEnseignant {
    std::int64_t id = 0;
    std::int64_t enseignant_id = 0;
    QString mois;
    QString statut = status::OUVERTE;
    Money primes;
    Money indemnites;
    Money retenues;
    QDateTime created_at;
    QDateTime updated_at;

    // What remains to pay: the amount of the current computation (0 without one) less the valid
    // advances charged to the month, less its valid settlements.
    Total reste(const std::optional<Money>& montant_calcule, const Total& avances, const Total& paye) const;
    // The payment status (pay_period_status) given the amount of the current computation (none
    // without one), the valid advances charged to the month and its valid settlements.
    QString statut_paiement(const std::optional<Money>& montant_calcule, const Total& avances,
                            const Total& paye) const;

    static constexpr const char* table = "PERIODES_REMUNERATION_ENSEIGNANTS";
    static constexpr auto columns() {
        using T = PeriodeRemunerationEnseignant;
        return db::columns(
            db::col("id", &T::id, db::primary_key), db::col("enseignant_id", &T::enseignant_id),
            db::col("mois", &T::mois, db::varchar(7)), db::col("statut", &T::statut, db::varchar(20)),
            db::col("primes", &T::primes, db::money), db::col("indemnites", &T::indemnites, db::money),
            db::col("retenues", &T::retenues, db::money), db::col("created_at", &T::created_at),
            db::col("updated_at", &T::updated_at));
    }
};

// What a teacher pay computation used, stored as one-line JSON in snapshot_json. Keys, in order:
// "mode", "convention_id", then by mode "taux" (POURCENTAGE: the general rate as text with two
// decimals, halves to even), "tarif_horaire" and "minutes" (HEURE), "salaire_id", "salaire" and
// "nature" (MENSUEL), then "montant_mode", "primes", "indemnites", "retenues". Amounts are strings
// of their decimal text, identifiers and minutes JSON integers.
struct SnapshotCalculEnseignant {
    QString mode;
    std::int64_t convention_id = 0;
    std::optional<Decimal> taux;
    std::optional<Money> tarif_horaire;
    std::optional<std::int64_t> minutes;
    std::optional<std::int64_t> salaire_id;
    std::optional<Money> salaire;
    std::optional<QString> nature;
    Money montant_mode;
    Money primes;
    Money indemnites;
    Money retenues;

    QString to_json() const;
    // Reads a stored snapshot: "taux" falls back to none (the empty text), "salaire" to 0.00.
    // Throws std::runtime_error when the text is not a snapshot (not JSON, or without the four
    // amounts every snapshot holds).
    static SnapshotCalculEnseignant from_json(const QString& text);
};

// "CALCULS_REMUNERATION_ENSEIGNANTS": one frozen computation of a pay month.
struct CalculRemunerationEnseignant {
    std::int64_t id = 0;
    std::int64_t periode_id = 0;
    QString mode;
    Money assiette;
    std::optional<Decimal> taux_ou_tarif;  // a rate column, the hourly amount included
    std::optional<Decimal> heures;         // an amount column holding a number of hours
    Money montant_calcule;
    QString snapshot_json;
    bool courant = true;
    QDateTime calcule_le;
    std::optional<std::int64_t> utilisateur_id;
    QDateTime created_at;
    QDateTime updated_at;

    SnapshotCalculEnseignant snapshot() const { return SnapshotCalculEnseignant::from_json(snapshot_json); }

    static constexpr const char* table = "CALCULS_REMUNERATION_ENSEIGNANTS";
    static constexpr auto columns() {
        using T = CalculRemunerationEnseignant;
        return db::columns(
            db::col("id", &T::id, db::primary_key), db::col("periode_id", &T::periode_id),
            db::col("mode", &T::mode, db::varchar(15)), db::col("assiette", &T::assiette, db::money),
            db::col("taux_ou_tarif", &T::taux_ou_tarif, db::rate), db::col("heures", &T::heures, db::money),
            db::col("montant_calcule", &T::montant_calcule, db::money),
            db::col("snapshot_json", &T::snapshot_json), db::col("courant", &T::courant),
            db::col("calcule_le", &T::calcule_le, db::now_default),
            db::col("utilisateur_id", &T::utilisateur_id), db::col("created_at", &T::created_at),
            db::col("updated_at", &T::updated_at));
    }
};

// "DETAILS_POURCENTAGE_ENSEIGNANTS": one tuition due in the base of a percentage computation.
struct DetailPourcentageEnseignant {
    std::int64_t id = 0;
    std::int64_t calcul_id = 0;
    std::optional<std::int64_t> affectation_paiement_id;
    std::optional<std::int64_t> echeance_id;
    std::int64_t eleve_id = 0;
    std::int64_t groupe_id = 0;
    Money montant_encaisse;
    Decimal taux;
    Money montant_remuneration;
    bool regularisation = false;

    static constexpr const char* table = "DETAILS_POURCENTAGE_ENSEIGNANTS";
    static constexpr auto columns() {
        using T = DetailPourcentageEnseignant;
        return db::columns(db::col("id", &T::id, db::primary_key), db::col("calcul_id", &T::calcul_id),
                           db::col("affectation_paiement_id", &T::affectation_paiement_id),
                           db::col("echeance_id", &T::echeance_id), db::col("eleve_id", &T::eleve_id),
                           db::col("groupe_id", &T::groupe_id),
                           db::col("montant_encaisse", &T::montant_encaisse, db::money),
                           db::col("taux", &T::taux, db::rate),
                           db::col("montant_remuneration", &T::montant_remuneration, db::money),
                           db::col("regularisation", &T::regularisation));
    }
};

// "HEURES_ENSEIGNEES_VALIDEES": a held session validated for a teacher's hourly pay.
struct HeureEnseigneeValidee {
    std::int64_t id = 0;
    std::int64_t enseignant_id = 0;
    std::int64_t seance_realisee_id = 0;
    QString mois;
    std::int64_t minutes = 0;
    std::int64_t valide_par = 0;
    QDateTime created_at;
    QDateTime updated_at;

    static constexpr const char* table = "HEURES_ENSEIGNEES_VALIDEES";
    static constexpr auto columns() {
        using T = HeureEnseigneeValidee;
        return db::columns(
            db::col("id", &T::id, db::primary_key), db::col("enseignant_id", &T::enseignant_id),
            db::col("seance_realisee_id", &T::seance_realisee_id), db::col("mois", &T::mois, db::varchar(7)),
            db::col("minutes", &T::minutes), db::col("valide_par", &T::valide_par),
            db::col("created_at", &T::created_at), db::col("updated_at", &T::updated_at));
    }
};

// "AVANCES_ENSEIGNANTS": money paid to a teacher ahead of pay, charged whole to one pay month.
struct AvanceEnseignant {
    std::int64_t id = 0;
    std::int64_t enseignant_id = 0;
    QDate date_avance;
    Money montant;
    std::optional<std::int64_t> periode_imputation_id;
    std::optional<QString> motif;
    std::int64_t mode_paiement_id = 0;
    std::int64_t utilisateur_id = 0;
    QString statut = status::VALIDE;
    QDateTime created_at;
    QDateTime updated_at;

    static constexpr const char* table = "AVANCES_ENSEIGNANTS";
    static constexpr auto columns() {
        using T = AvanceEnseignant;
        return db::columns(
            db::col("id", &T::id, db::primary_key), db::col("enseignant_id", &T::enseignant_id),
            db::col("date_avance", &T::date_avance), db::col("montant", &T::montant, db::money),
            db::col("periode_imputation_id", &T::periode_imputation_id),
            db::col("motif", &T::motif, db::varchar(255)), db::col("mode_paiement_id", &T::mode_paiement_id),
            db::col("utilisateur_id", &T::utilisateur_id), db::col("statut", &T::statut, db::varchar(10)),
            db::col("created_at", &T::created_at), db::col("updated_at", &T::updated_at));
    }
};

// "REGLEMENTS_ENSEIGNANTS": a payment made to a teacher for one pay month.
struct ReglementEnseignant {
    std::int64_t id = 0;
    std::int64_t periode_id = 0;
    QDate date_reglement;
    Money montant;
    std::int64_t mode_paiement_id = 0;
    std::optional<QString> reference;
    std::int64_t utilisateur_id = 0;
    QString statut = status::VALIDE;
    std::optional<QString> motif_annulation;
    QDateTime created_at;
    QDateTime updated_at;

    static constexpr const char* table = "REGLEMENTS_ENSEIGNANTS";
    static constexpr auto columns() {
        using T = ReglementEnseignant;
        return db::columns(
            db::col("id", &T::id, db::primary_key), db::col("periode_id", &T::periode_id),
            db::col("date_reglement", &T::date_reglement), db::col("montant", &T::montant, db::money),
            db::col("mode_paiement_id", &T::mode_paiement_id),
            db::col("reference", &T::reference, db::varchar(80)),
            db::col("utilisateur_id", &T::utilisateur_id), db::col("statut", &T::statut, db::varchar(10)),
            db::col("motif_annulation", &T::motif_annulation, db::varchar(255)),
            db::col("created_at", &T::created_at), db::col("updated_at", &T::updated_at));
    }
};

// "CLOTURES_REMUNERATION_ENSEIGNANTS": the journal of closings and reopenings (no time stamps).
struct ClotureRemunerationEnseignant {
    std::int64_t id = 0;
    std::int64_t periode_id = 0;
    QString action;
    QDateTime horodatage;
    std::int64_t utilisateur_id = 0;
    std::optional<QString> justification;

    static constexpr const char* table = "CLOTURES_REMUNERATION_ENSEIGNANTS";
    static constexpr auto columns() {
        using T = ClotureRemunerationEnseignant;
        return db::columns(db::col("id", &T::id, db::primary_key), db::col("periode_id", &T::periode_id),
                           db::col("action", &T::action, db::varchar(15)),
                           db::col("horodatage", &T::horodatage, db::now_default),
                           db::col("utilisateur_id", &T::utilisateur_id),
                           db::col("justification", &T::justification, db::varchar(255)));
    }
};

using TeacherPayrollEntities =
    std::tuple<ConventionRemunerationEnseignant, TauxPourcentageGroupe, HistoriqueSalaireEnseignant,
               PeriodeRemunerationEnseignant, CalculRemunerationEnseignant, DetailPourcentageEnseignant,
               HeureEnseigneeValidee, AvanceEnseignant, ReglementEnseignant, ClotureRemunerationEnseignant>;

}  // namespace darsova::models

// The mapper of these entities is compiled once, in teacher_payroll_mapper.cpp (see db::Mapper).
namespace darsova::db {
extern template struct Mapper<models::ConventionRemunerationEnseignant>;
extern template struct Mapper<models::TauxPourcentageGroupe>;
extern template struct Mapper<models::HistoriqueSalaireEnseignant>;
extern template struct Mapper<models::PeriodeRemunerationEnseignant>;
extern template struct Mapper<models::CalculRemunerationEnseignant>;
extern template struct Mapper<models::DetailPourcentageEnseignant>;
extern template struct Mapper<models::HeureEnseigneeValidee>;
extern template struct Mapper<models::AvanceEnseignant>;
extern template struct Mapper<models::ReglementEnseignant>;
extern template struct Mapper<models::ClotureRemunerationEnseignant>;
}  // namespace darsova::db
