#pragma once
// The centre's salaried staff (security, cleaning, administration): the record with its
// "PS-######" code, its category and its status, and the lists of one category. Documents
// (documents.h) share this namespace; pay is staff_pay's.
//
// Writers take the session first and the actor second, demand "depenses.gerer" before anything
// else, audit on "PERSONNEL_SALARIE" with the person's identifier and never commit: the caller's
// write transaction owns every change, and the code and the CIN check rely on its write lock.
// Records are never deleted: a person who leaves is archived.
#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/database/models/staff.h"
#include "darsova/foundation/money.h"
#include "darsova/services/security/access_control.h"

namespace darsova::services::staff {

using Id = std::int64_t;

using models::STAFF_CATEGORIES;
using models::STAFF_STATUSES;

// What save_staff takes. On creation a field left as none is none (a status of none is "ACTIF",
// a start date of none is today). On update a field left as none keeps what is stored, so that a
// form sending only what the user changed, or hiding a field, never clears it; an empty or blank
// text clears an optional text. Texts are trimmed; the CIN is also upper-cased.
struct StaffData {
    std::optional<QString> categorie;      // required on creation: one of STAFF_CATEGORIES
    std::optional<Money> salaire_mensuel;  // required on creation, above zero
    std::optional<QString> nom;            // required on creation, never blank
    std::optional<QString> prenom;         // required on creation, never blank
    std::optional<QString> cin;
    std::optional<QString> telephone;
    std::optional<QString> telephone2;
    std::optional<QString> adresse;
    std::optional<QString> contact_urgence;
    std::optional<QDate> date_naissance;  // an invalid date clears it
    std::optional<Id> quartier_id;        // 0 clears it
    std::optional<QString> photo;         // the path the user chose; nothing is copied
    std::optional<QString> observations;
    std::optional<QDate> date_debut;  // an invalid date counts as none
    std::optional<QString> statut;    // blank counts as none
};

// Always raises NotFound("PERSONNEL_SALARIE", id).
[[noreturn]] void not_found(Id id);

// The person, else NotFound on "PERSONNEL_SALARIE".
models::PersonnelSalarie get_staff(db::Session& s, Id staff_id);
// True for one of STAFF_CATEGORIES / STAFF_STATUSES, compared exactly.
bool is_staff_category(const QString& code);
bool is_staff_status(const QString& code);
// An identity number as stored and compared: trimmed and upper-cased; none when nothing is left.
std::optional<QString> normalized_cin(const std::optional<QString>& cin);

// Creates (no staff_id, or 0) or updates a record. Refusals in order, before any change:
// PermissionDenied "depenses.gerer"; "errors.invalid_status" for a category outside the list;
// "errors.invalid_amount" / "errors.amount_must_be_positive" for the salary;
// "errors.field_required" (`field` "nom", then "prenom"); "errors.birthdate_future" for a birth
// date after today; NotFound for an unknown staff_id;
// "errors.duplicate" (`value`) for a CIN another record holds (letter case aside);
// "errors.invalid_status" for a status outside the list. A new record gets the next "PS" code.
// Audited "CREATION" or "MODIFICATION" with {"code", "salaire_avant", "salaire", "statut_avant",
// "statut"}. Returns the flushed record.
models::PersonnelSalarie save_staff(db::Session& s, const Actor& actor, const StaffData& data,
                                    std::optional<Id> staff_id = std::nullopt);

// "depenses.gerer"; "errors.invalid_status" (tested before the record is read), NotFound. Sets the
// status (and `actif`), audited "STATUT" {"avant", "apres", "motif"} even when unchanged.
void set_staff_status(db::Session& s, const Actor& actor, Id staff_id, const QString& status,
                      const QString& reason = {});
// "ACTIF" when `active`, else "ARCHIVE", with an empty reason.
void set_staff_active(db::Session& s, const Actor& actor, Id staff_id, bool active);

// The category's records, without the archived ones when actif_only; by nom, then prenom.
std::vector<models::PersonnelSalarie> list_staff(db::Session& s, const QString& categorie,
                                                 bool actif_only = true);

// The category's records of the status (every status, archived included, for none or empty)
// whose nom, prenom, telephone or code contains the trimmed text, letter case aside (Unicode
// folding); the CIN is searched too only for an actor holding "paie_personnel.voir". "%" and "_"
// match themselves. By nom, then prenom. Demands no permission.
std::vector<models::PersonnelSalarie> search_staff(db::Session& s, const Actor& actor,
                                                   const QString& categorie, const QString& text = {},
                                                   const std::optional<QString>& status = std::nullopt);

}  // namespace darsova::services::staff
