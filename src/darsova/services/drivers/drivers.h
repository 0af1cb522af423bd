#pragma once
// The centre's school-transport drivers: the record with its "CH-####" code, the status with its
// dated history, and the search. Licences (permits.h), contracts (contracts.h),
// documents (documents.h) and alerts (alerts.h) share this namespace.
//
// Writers take the session first and the actor second, demand their permissions before anything
// else, audit on "CHAUFFEURS" with the driver's identifier and never commit: the caller's write
// transaction owns every change, and the codes and the CIN check rely on its write lock.
#include <QDate>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/database/models/transport.h"
#include "darsova/database/stored_codes.h"
#include "darsova/foundation/decimal.h"
#include "darsova/foundation/money.h"
#include "darsova/services/security/access_control.h"

namespace darsova::services::drivers {

using Id = std::int64_t;

// The driver statuses in the order every list shows them; shown through "status." + code.
inline constexpr std::array<const char*, 5> DRIVER_STATUSES = {status::ACTIF, status::SUSPENDU, status::CONGE,
                                                               status::TEMPORAIRE, status::ARCHIVE};
// The contract kinds, in the order offered; only "CDD" needs an end date.
inline constexpr std::array<const char*, 3> CONTRACT_TYPES = {contract_type::CDI, contract_type::CDD,
                                                              contract_type::AUTRE};
// The fields of the record a caller gives to save_driver, in the order read and written.
inline constexpr std::array<const char*, 12> DRIVER_FIELDS = {
    "nom",     "prenom",      "cin",   "date_naissance",   "telephone",       "telephone2",
    "adresse", "quartier_id", "photo", "date_recrutement", "contact_urgence", "observations"};

// What save_driver takes. A field left as none counts as none: an update clears it. Texts are
// trimmed, and a text with nothing left counts as none.
struct DriverData {
    std::optional<QString> nom;
    std::optional<QString> prenom;
    std::optional<QString> cin;
    std::optional<QDate> date_naissance;  // an invalid date counts as none
    std::optional<QString> telephone;
    std::optional<QString> telephone2;
    std::optional<QString> adresse;
    std::optional<Id> quartier_id;
    std::optional<QString> photo;  // the path the user chose; the file is not copied
    std::optional<QDate> date_recrutement;
    std::optional<QString> contact_urgence;
    std::optional<QString> observations;
};

// Always raises NotFound(entity, id): the lookup failure of every driver operation.
[[noreturn]] void not_found(const QString& entity, Id id);

// The driver, else NotFound on "CHAUFFEURS".
models::Chauffeur get_driver(db::Session& s, Id driver_id);
// True for one of DRIVER_STATUSES, compared exactly.
bool is_driver_status(const QString& status);

// Creates (no driver_id) or updates a driver; "chauffeurs.gerer" and "chauffeurs.donnees_sensibles".
// Refusals, in order, before any change: "errors.field_required" for nom, prenom, cin, telephone;
// "errors.duplicate" (`value`) for a CIN another driver holds (stored upper case);
// "errors.birthdate_future"; NotFound for an unknown driver_id. A new driver gets the next code,
// "ACTIF" and its first history row (reason "Création", effective on the hiring date or today).
// Audited "CREATION" or "MODIFICATION" with {"code"}. Returns the flushed driver.
models::Chauffeur save_driver(db::Session& s, const Actor& actor, const DriverData& data,
                              std::optional<Id> driver_id = std::nullopt);

// "chauffeurs.gerer". "errors.invalid_status" for a status outside DRIVER_STATUSES (before the
// driver is read), NotFound for an unknown driver. The same status changes nothing; any other adds
// a history row (effective today when none is given, an empty reason stored as none), the audit
// record "STATUT" {"avant", "apres", "motif"} and sets the status.
void set_driver_status(db::Session& s, const Actor& actor, Id driver_id, const QString& status,
                       const std::optional<QDate>& effective = std::nullopt, const QString& reason = {});

// The drivers whose last name, first name, code or telephone contains the trimmed text, letter
// case aside (Unicode folding), and whose CIN does too only for an actor holding
// "chauffeurs.donnees_sensibles"; "%" and "_" in the text match themselves. status none or empty:
// every status, archived drivers included. Ordered by nom, then prenom. Demands no permission.
std::vector<models::Chauffeur> search_drivers(db::Session& s, const Actor& actor, const QString& text = {},
                                              const std::optional<QString>& status = std::nullopt);

// The driver's status changes, the most recently recorded first (by identifier, not by date).
std::vector<models::HistoriqueStatutChauffeur> status_history(db::Session& s, Id driver_id);

// What one press of the driver form's save button sends.
struct DriverFormInput {
    std::optional<Id> driver_id;  // none: a new driver
    DriverData data;
    QString status = status::ACTIF;
    // The base salary, only when the user changed the amount shown (and may see pay figures):
    // an unchanged amount sent again would cut a raise already planned for a later month.
    std::optional<Money> salary;
    // An edit that sends only what the user changed: a field of `data` left out keeps its stored
    // value (a district of 0 and an invalid date clear theirs), and the status is left as stored
    // when empty.
    bool changes_only = false;
};
// save_driver, then set_driver_status with the reason "Fiche" when the status differs, then the
// current salary (driver_pay::set_current_salary, "paie_chauffeurs.gerer") when one
// above zero is given; all in the caller's one transaction. Returns the driver's identifier.
Id save_driver_form(db::Session& s, const Actor& actor, const DriverFormInput& input);

}  // namespace darsova::services::drivers
