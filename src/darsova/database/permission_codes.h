/*
 * Gives the permission codes as compile-time C strings and gathers them in one array. A code is an
 * area, a point and an action, as in "eleves.creer", and the constants are grouped by area. The
 * strings are also stored data: the seed compares them with the permission rows of the database,
 * inserts the missing ones and links roles to the rows by identifier. Adding a permission takes
 * two edits, the constant and its entry in ALL, and nothing in the header checks that both were
 * made.
 */
#pragma once
// The permission codes of the access catalogue, one constant each, in catalogue order. The
// catalogue is built from ALL, and code names a permission only through these constants, so a
// misspelt code does not compile; tests/services/test_permission_codes.cpp fails on a literal.
// Each constant is named after its code: upper case, the point written "_".
#include <array>

namespace darsova::perm {

// The text is what the database holds, so it cannot be changed like a mere name. With another text
// here, the seed would leave the old row and its role links in place and insert a new row beside
// it; existing roles other than ADMIN would not be linked to the new one.
inline constexpr const char* DASHBOARD_VOIR = "dashboard.voir";

// These are pointers to characters: comparing one with another by == compares addresses, so
// compare the text, through QString or std::string_view.
inline constexpr const char* ELEVES_VOIR = "eleves.voir";
inline constexpr const char* ELEVES_CREER = "eleves.creer";
inline constexpr const char* ELEVES_MODIFIER = "eleves.modifier";
inline constexpr const char* ELEVES_ARCHIVER = "eleves.archiver";
// Codes are flat strings with no hierarchy: nothing here makes this one follow from "eleves.voir",
// so a role needs a link to each code it is to hold.
inline constexpr const char* ELEVES_SANTE_VOIR = "eleves.sante_voir";

inline constexpr const char* PARENTS_VOIR = "parents.voir";
inline constexpr const char* PARENTS_CREER = "parents.creer";
inline constexpr const char* PARENTS_MODIFIER = "parents.modifier";

inline constexpr const char* INSCRIPTIONS_VOIR = "inscriptions.voir";
inline constexpr const char* INSCRIPTIONS_CREER = "inscriptions.creer";
// Cancelling has its own code, apart from creating, so a role can be given one without the other.
inline constexpr const char* INSCRIPTIONS_ANNULER = "inscriptions.annuler";

inline constexpr const char* PEDAGOGIE_VOIR = "pedagogie.voir";
inline constexpr const char* PEDAGOGIE_GERER = "pedagogie.gerer";

inline constexpr const char* GROUPES_VOIR = "groupes.voir";
inline constexpr const char* GROUPES_GERER = "groupes.gerer";
// The part after the point need not be a verb; code that splits a code at the point must not
// expect one of a fixed set of actions.
inline constexpr const char* GROUPES_CAPACITE = "groupes.capacite";

inline constexpr const char* ENSEIGNANTS_VOIR = "enseignants.voir";
inline constexpr const char* ENSEIGNANTS_GERER = "enseignants.gerer";
// The underscore belongs to the code itself. Only the point is turned into "_", so
// "enseignants.donnees_sensibles" gives ENSEIGNANTS_DONNEES_SENSIBLES.
inline constexpr const char* ENSEIGNANTS_DONNEES_SENSIBLES = "enseignants.donnees_sensibles";

inline constexpr const char* EMPLOIS_VOIR = "emplois.voir";
inline constexpr const char* EMPLOIS_GERER = "emplois.gerer";

inline constexpr const char* PRESENCES_VOIR = "presences.voir";
// Entering and changing attendance are two codes, so a check for one says nothing about the other.
inline constexpr const char* PRESENCES_SAISIR = "presences.saisir";
inline constexpr const char* PRESENCES_MODIFIER = "presences.modifier";

inline constexpr const char* EVALUATIONS_VOIR = "evaluations.voir";
inline constexpr const char* EVALUATIONS_GERER = "evaluations.gerer";

inline constexpr const char* TRANSPORT_VOIR = "transport.voir";
inline constexpr const char* TRANSPORT_GERER = "transport.gerer";

inline constexpr const char* CHAUFFEURS_VOIR = "chauffeurs.voir";
inline constexpr const char* CHAUFFEURS_GERER = "chauffeurs.gerer";
// Same action as for the teachers but another area, hence another permission: a role linked to
// "enseignants.donnees_sensibles" does not hold this one.
inline constexpr const char* CHAUFFEURS_DONNEES_SENSIBLES = "chauffeurs.donnees_sensibles";

// The area itself contains an underscore, so a constant's name does not tell where the point
// stands: PAIE_CHAUFFEURS_VOIR could be read as "paie.chauffeurs_voir". Take the code from the
// value, never from the name. Two codes that differ only in this way would claim the same constant
// and fail to compile.
inline constexpr const char* PAIE_CHAUFFEURS_VOIR = "paie_chauffeurs.voir";
inline constexpr const char* PAIE_CHAUFFEURS_GERER = "paie_chauffeurs.gerer";
inline constexpr const char* PAIE_CHAUFFEURS_CLOTURER = "paie_chauffeurs.cloturer";
// Closing and reopening are separate codes, so that a role may close pay without being able to
// reopen it.
inline constexpr const char* PAIE_CHAUFFEURS_REOUVRIR = "paie_chauffeurs.reouvrir";
inline constexpr const char* PAIE_CHAUFFEURS_EXCEPTIONNEL = "paie_chauffeurs.exceptionnel";

// The same five actions as for the drivers' pay, kept apart only by the area before the point.
inline constexpr const char* PAIE_PERSONNEL_VOIR = "paie_personnel.voir";
inline constexpr const char* PAIE_PERSONNEL_GERER = "paie_personnel.gerer";
inline constexpr const char* PAIE_PERSONNEL_CLOTURER = "paie_personnel.cloturer";
inline constexpr const char* PAIE_PERSONNEL_REOUVRIR = "paie_personnel.reouvrir";
inline constexpr const char* PAIE_PERSONNEL_EXCEPTIONNEL = "paie_personnel.exceptionnel";

inline constexpr const char* PAIE_ENSEIGNANTS_VOIR = "paie_enseignants.voir";
inline constexpr const char* PAIE_ENSEIGNANTS_GERER = "paie_enseignants.gerer";
// The teachers' area has this action and no "exceptionnel", unlike the two other pay areas.
// Building a code by swapping the area, for example "paie_enseignants.exceptionnel", would
// therefore give one that does not exist.
inline constexpr const char* PAIE_ENSEIGNANTS_VALIDER_HEURES = "paie_enseignants.valider_heures";
inline constexpr const char* PAIE_ENSEIGNANTS_CLOTURER = "paie_enseignants.cloturer";
inline constexpr const char* PAIE_ENSEIGNANTS_REOUVRIR = "paie_enseignants.reouvrir";

inline constexpr const char* FINANCES_VOIR = "finances.voir";
inline constexpr const char* FINANCES_ENCAISSER = "finances.encaisser";
// Distinct from "depenses.annuler", which belongs to the expenses area and carries a shorter
// action name.
inline constexpr const char* FINANCES_ANNULER_PAIEMENT = "finances.annuler_paiement";
inline constexpr const char* FINANCES_TARIFS = "finances.tarifs";
inline constexpr const char* FINANCES_REDUCTIONS = "finances.reductions";

inline constexpr const char* DEPENSES_VOIR = "depenses.voir";
inline constexpr const char* DEPENSES_GERER = "depenses.gerer";
inline constexpr const char* DEPENSES_ANNULER = "depenses.annuler";

inline constexpr const char* DOCUMENTS_VOIR = "documents.voir";
inline constexpr const char* DOCUMENTS_EXPORTER = "documents.exporter";

inline constexpr const char* STATISTIQUES_VOIR = "statistiques.voir";

inline constexpr const char* PARAMETRES_VOIR = "parametres.voir";
inline constexpr const char* PARAMETRES_GERER = "parametres.gerer";
inline constexpr const char* PARAMETRES_COTISATIONS = "parametres.cotisations";

inline constexpr const char* UTILISATEURS_VOIR = "utilisateurs.voir";
inline constexpr const char* UTILISATEURS_GERER = "utilisateurs.gerer";

// The one area without a "voir" code: a rule such as "area plus .voir" holds for the others but
// finds nothing for "sauvegardes".
inline constexpr const char* SAUVEGARDES_CREER = "sauvegardes.creer";
inline constexpr const char* SAUVEGARDES_RESTAURER = "sauvegardes.restaurer";

inline constexpr const char* AUDIT_VOIR = "audit.voir";

// The array's size is deduced from the list, so an entry can be added without touching a count,
// but a constant left out still compiles and is simply absent from the array. Keep the order of
// the declarations above. A code missing here but listed by a default role makes the seed throw
// std::out_of_range when it creates that role, unless the database already stores the code. A code
// newly added reaches ADMIN at the next seeding; other existing roles must be given it by hand.
inline constexpr auto ALL = std::to_array<const char*>({DASHBOARD_VOIR,
                                                        ELEVES_VOIR,
                                                        ELEVES_CREER,
                                                        ELEVES_MODIFIER,
                                                        ELEVES_ARCHIVER,
                                                        ELEVES_SANTE_VOIR,
                                                        PARENTS_VOIR,
                                                        PARENTS_CREER,
                                                        PARENTS_MODIFIER,
                                                        INSCRIPTIONS_VOIR,
                                                        INSCRIPTIONS_CREER,
                                                        INSCRIPTIONS_ANNULER,
                                                        PEDAGOGIE_VOIR,
                                                        PEDAGOGIE_GERER,
                                                        GROUPES_VOIR,
                                                        GROUPES_GERER,
                                                        GROUPES_CAPACITE,
                                                        ENSEIGNANTS_VOIR,
                                                        ENSEIGNANTS_GERER,
                                                        ENSEIGNANTS_DONNEES_SENSIBLES,
                                                        EMPLOIS_VOIR,
                                                        EMPLOIS_GERER,
                                                        PRESENCES_VOIR,
                                                        PRESENCES_SAISIR,
                                                        PRESENCES_MODIFIER,
                                                        EVALUATIONS_VOIR,
                                                        EVALUATIONS_GERER,
                                                        TRANSPORT_VOIR,
                                                        TRANSPORT_GERER,
                                                        CHAUFFEURS_VOIR,
                                                        CHAUFFEURS_GERER,
                                                        CHAUFFEURS_DONNEES_SENSIBLES,
                                                        PAIE_CHAUFFEURS_VOIR,
                                                        PAIE_CHAUFFEURS_GERER,
                                                        PAIE_CHAUFFEURS_CLOTURER,
                                                        PAIE_CHAUFFEURS_REOUVRIR,
                                                        PAIE_CHAUFFEURS_EXCEPTIONNEL,
                                                        PAIE_PERSONNEL_VOIR,
                                                        PAIE_PERSONNEL_GERER,
                                                        PAIE_PERSONNEL_CLOTURER,
                                                        PAIE_PERSONNEL_REOUVRIR,
                                                        PAIE_PERSONNEL_EXCEPTIONNEL,
                                                        PAIE_ENSEIGNANTS_VOIR,
                                                        PAIE_ENSEIGNANTS_GERER,
                                                        PAIE_ENSEIGNANTS_VALIDER_HEURES,
                                                        PAIE_ENSEIGNANTS_CLOTURER,
                                                        PAIE_ENSEIGNANTS_REOUVRIR,
                                                        FINANCES_VOIR,
                                                        FINANCES_ENCAISSER,
                                                        FINANCES_ANNULER_PAIEMENT,
                                                        FINANCES_TARIFS,
                                                        FINANCES_REDUCTIONS,
                                                        DEPENSES_VOIR,
                                                        DEPENSES_GERER,
                                                        DEPENSES_ANNULER,
                                                        DOCUMENTS_VOIR,
                                                        DOCUMENTS_EXPORTER,
                                                        STATISTIQUES_VOIR,
                                                        PARAMETRES_VOIR,
                                                        PARAMETRES_GERER,
                                                        PARAMETRES_COTISATIONS,
                                                        UTILISATEURS_VOIR,
                                                        UTILISATEURS_GERER,
                                                        SAUVEGARDES_CREER,
                                                        SAUVEGARDES_RESTAURER,
                                                        AUDIT_VOIR});

}  // namespace darsova::perm
