#pragma once
// Keys of the settings store ("PARAMETRES") and the publisher's own information. The seed writes
// them and the settings service reads and changes them, so they sit below both.
#include <array>

#include "darsova/database/stored_codes.h"

namespace darsova::db::setting_keys {

// ---- Keys ---------------------------------------------------------------------------------------

// The centre's identity fields, in form order; each is stored under "centre." + field.
inline constexpr std::array<const char*, 6> CENTRE_KEYS = {"nom",       "adresse", "ville",
                                                           "telephone", "email",   "responsable"};
inline constexpr const char* LOGO_KEY = "centre.logo";
// Three-state switches: "1" yes, any other text no, empty (or no row) not answered yet.
inline constexpr const char* TRANSPORT_KEY = "centre.transport";
struct StaffKey {
    const char* category;  // a salaried-staff category code
    const char* key;
};
inline constexpr std::array<StaffKey, 3> STAFF_KEYS = {
    {{expense_category::SAL_SECURITE, "centre.has_security"},
     {expense_category::SAL_NETTOYAGE, "centre.has_cleaning"},
     {expense_category::SAL_ADMIN, "centre.has_admin"}}};
inline constexpr const char* ABSENCE_THRESHOLD_KEY = "alertes.seuil_absences_parents";
inline constexpr const char* PAPER_KEY = "impression.format";
inline constexpr const char* LANGUAGE_KEY = "app.langue";
// The display currency's code, and "1" once it is chosen for good.
inline constexpr const char* CURRENCY_KEY = "app.monnaie";
inline constexpr const char* CURRENCY_LOCK_KEY = "app.monnaie_fixee";
inline constexpr const char* RECEIPT_PREFIX_KEY = "recu.prefixe";
inline constexpr const char* BACKUP_FOLDER_KEY = "sauvegarde.dossier";
inline constexpr const char* BACKUP_HOURS_KEY = "sauvegarde.auto_heures";
inline constexpr const char* BACKUP_KEEP_KEY = "sauvegarde.conserver";
inline constexpr const char* EDITOR_NAME_KEY = "editeur.nom";
inline constexpr const char* EDITOR_PHONE_KEY = "editeur.telephone";
// Internal marker: "1" once the proposed curriculum has been created.
inline constexpr const char* CURRICULUM_KEY = "referentiel_initialise";
// Internal marker: "1" once the dues an earlier version left owed after a student's end have been
// looked for (a database restored from before then has none, and is looked through again).
inline constexpr const char* DUES_AFTER_END_KEY = "echeances_apres_fin_verifiees";

// Internal marker: "1" once the transport months an earlier version moved to a new registration at
// the old fee, or billed twice, have been looked for (repair_transport_rebilling).
inline constexpr const char* TRANSPORT_REBILLING_KEY = "transport_refacturation_verifiee";

// ---- The publisher's own information --------------------------------------------------------------
// Name and support telephone of whoever publishes this software, seeded into every database and
// shown at the foot of the dashboard. They belong to the publisher, who fills them in here; until
// then they are neutral: the product's name and no telephone.
inline constexpr const char* PUBLISHER_NAME = "Darsova";
// The current support number in international form ("+", country code, number, no spaces).
inline constexpr const char* SUPPORT_PHONE = "";
// Former support numbers, in every written form that may be stored; replaced at start.
inline constexpr std::array<const char*, 0> OLD_SUPPORT_PHONES = {};

}  // namespace darsova::db::setting_keys
