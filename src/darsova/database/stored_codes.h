#pragma once
// The codes that the database stores as text and more than one unit reads or writes: the statuses
// of records and the kinds they are filed under. Each constant holds the stored text exactly (and
// is named after it), so that code compares and writes them through one spelling; the screens show
// a status through "status." + code. tests/services/test_stored_codes.cpp fails on a literal
// holding one of these texts outside this file. SQL text writes them in its own quotes.

namespace darsova::status {

// Students (ACTIF, ARCHIVE), teachers (also SUSPENDU, CONGE), drivers and salaried staff (also
// TEMPORAIRE), vehicles (ACTIF, MAINTENANCE, HORS_SERVICE, ARCHIVE), school groups' "statut_admin"
// and transport groups (ACTIF, FERME, ARCHIVE).
inline constexpr const char* ACTIF = "ACTIF";
inline constexpr const char* ARCHIVE = "ARCHIVE";
inline constexpr const char* SUSPENDU = "SUSPENDU";
inline constexpr const char* CONGE = "CONGE";
inline constexpr const char* TEMPORAIRE = "TEMPORAIRE";
inline constexpr const char* MAINTENANCE = "MAINTENANCE";
inline constexpr const char* HORS_SERVICE = "HORS_SERVICE";
inline constexpr const char* FERME = "FERME";
// A school group as a registration sees it (computed, never stored): ARCHIVE, FERME, COMPLET or OUVERT.
inline constexpr const char* OUVERT = "OUVERT";
inline constexpr const char* COMPLET = "COMPLET";

// Registrations (to the year, to a group, to transport): ACTIVE, ANNULEE once cancelled; a transport
// registration is TERMINEE once its school year is over.
inline constexpr const char* ACTIVE = "ACTIVE";
inline constexpr const char* ANNULEE = "ANNULEE";
inline constexpr const char* TERMINEE = "TERMINEE";

// Held sessions: PREVUE, REALISEE, ANNULEE or REMPLACEE.
inline constexpr const char* PREVUE = "PREVUE";
inline constexpr const char* REALISEE = "REALISEE";
inline constexpr const char* REMPLACEE = "REMPLACEE";

// A student's mark in a held session.
inline constexpr const char* PRESENT = "PRESENT";
inline constexpr const char* ABSENT = "ABSENT";
inline constexpr const char* RETARD = "RETARD";
inline constexpr const char* JUSTIFIE = "JUSTIFIE";

// School years and pay periods: OUVERTE, CLOTUREE; a teacher's pay period is CALCULEE once its
// amount is computed.
inline constexpr const char* OUVERTE = "OUVERTE";
inline constexpr const char* CLOTUREE = "CLOTUREE";
inline constexpr const char* CALCULEE = "CALCULEE";

// Money records (payments, expenses, advances, settlements): VALIDE, or ANNULE once cancelled.
inline constexpr const char* VALIDE = "VALIDE";
inline constexpr const char* ANNULE = "ANNULE";

// How far an amount due is paid (computed, never stored): a due is also EN_RETARD past its limit
// date, a teacher's pay period NON_CALCULEE before its amount is known.
inline constexpr const char* PAYE = "PAYE";
inline constexpr const char* PARTIEL = "PARTIEL";
inline constexpr const char* NON_PAYE = "NON_PAYE";
inline constexpr const char* EN_RETARD = "EN_RETARD";
inline constexpr const char* NON_CALCULEE = "NON_CALCULEE";

}  // namespace darsova::status

// How a teacher's pay is reckoned.
namespace darsova::pay_mode {
inline constexpr const char* POURCENTAGE = "POURCENTAGE";
inline constexpr const char* HEURE = "HEURE";
inline constexpr const char* MENSUEL = "MENSUEL";
}  // namespace darsova::pay_mode

// A line added to a month's pay (drivers, salaried staff).
namespace darsova::pay_element {
inline constexpr const char* PRIME = "PRIME";
inline constexpr const char* INDEMNITE = "INDEMNITE";
inline constexpr const char* RETENUE = "RETENUE";
}  // namespace darsova::pay_element

// The trips of a transport registration.
namespace darsova::trip_type {
inline constexpr const char* ALLER_RETOUR = "ALLER_RETOUR";
inline constexpr const char* ALLER = "ALLER";
inline constexpr const char* RETOUR = "RETOUR";
}  // namespace darsova::trip_type

// What a due is for (ECHEANCES.categorie).
namespace darsova::due_category {
inline constexpr const char* SCOLARITE = "SCOLARITE";
inline constexpr const char* INSCRIPTION = "INSCRIPTION";
inline constexpr const char* TRANSPORT = "TRANSPORT";
inline constexpr const char* EXCEPTIONNEL = "EXCEPTIONNEL";
}  // namespace darsova::due_category

// Seeded expense categories that code names: pay is filed under the last five, and the last three
// are also the salaried staff's categories.
namespace darsova::expense_category {
inline constexpr const char* TRANSPORT = "TRANSPORT";
inline constexpr const char* REM_ENSEIGNANTS = "REM_ENSEIGNANTS";
inline constexpr const char* SAL_CHAUFFEURS = "SAL_CHAUFFEURS";
inline constexpr const char* SAL_SECURITE = "SAL_SECURITE";
inline constexpr const char* SAL_NETTOYAGE = "SAL_NETTOYAGE";
inline constexpr const char* SAL_ADMIN = "SAL_ADMIN";
}  // namespace darsova::expense_category

// How a guardian is related to a student.
namespace darsova::relation {
inline constexpr const char* PERE = "PERE";
inline constexpr const char* MERE = "MERE";
inline constexpr const char* TUTEUR = "TUTEUR";
inline constexpr const char* AUTRE = "AUTRE";
}  // namespace darsova::relation

// A driver's contract.
namespace darsova::contract_type {
inline constexpr const char* CDI = "CDI";
inline constexpr const char* CDD = "CDD";
inline constexpr const char* AUTRE = "AUTRE";
}  // namespace darsova::contract_type

// The payment modes every database starts with.
namespace darsova::payment_mode {
inline constexpr const char* ESPECES = "ESPECES";
inline constexpr const char* VIREMENT = "VIREMENT";
inline constexpr const char* CHEQUE = "CHEQUE";
inline constexpr const char* VERSEMENT = "VERSEMENT";
inline constexpr const char* AUTRE = "AUTRE";
}  // namespace darsova::payment_mode

// How a backup was asked for: by a user, by the schedule, or before a restore.
namespace darsova::backup_kind {
inline constexpr const char* MANUELLE = "MANUELLE";
inline constexpr const char* AUTO = "AUTO";
inline constexpr const char* SECURITE = "SECURITE";
}  // namespace darsova::backup_kind

// How a salary in the salary history is stated.
namespace darsova::pay_nature {
inline constexpr const char* BRUT = "BRUT";
}  // namespace darsova::pay_nature
