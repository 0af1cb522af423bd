#pragma once
// Driving licences: one active licence per driver (a new licence replaces the active one), its
// categories, scans and verification date, and the check made before a driver is given a vehicle.
#include <QDate>
#include <QString>
#include <optional>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/database/models/transport.h"
#include "darsova/services/drivers/drivers.h"
#include "darsova/services/security/access_control.h"

namespace darsova::services::drivers {

// What save_permit writes. A scan left as none keeps the stored one, an empty text clears it, a
// path is copied into the driver's attachments (PDF, PNG or JPEG only) when the row commits.
struct PermitData {
    QString numero;
    std::vector<Id> category_ids;
    std::optional<QDate> issued;
    std::optional<QDate> expires;
    std::optional<QString> authority;
    std::optional<QDate> verified_on;
    std::optional<QString> scan_recto;
    std::optional<QString> scan_verso;
    std::optional<QString> notes;
};

// "chauffeurs.donnees_sensibles". Refusals, in order: NotFound for the driver;
// "errors.permit_category_required"; "errors.dates_order" (expiry on or before issue);
// "errors.verification_future"; NotFound on "PERMIS_CONDUIRE" for a permit_id that names no
// licence of this driver; "errors.field_required" (numero); then the scans ("errors.file_missing",
// "errors.file_type"). A new licence becomes the driver's only active one; an edit never changes
// the driver nor the active flag. Unknown category identifiers are ignored. Audited "PERMIS" on
// "CHAUFFEURS" {"permis_id", "categories", "expiration"}. Returns the flushed licence.
models::PermisConduire save_permit(db::Session& s, const Actor& actor, Id driver_id, const PermitData& data,
                                   std::optional<Id> permit_id = std::nullopt);

// The change of a stored licence as its dialog sends it: only the fields the user changed. A field
// left out keeps its stored value; a date or text given as none clears it; the scans as in
// PermitData. Then as save_permit (same refusals, same audit), after the permission and NotFound on
// "PERMIS_CONDUIRE" for a permit_id that names no licence of this driver.
struct PermitChange {
    std::optional<QString> numero;
    std::optional<std::vector<Id>> category_ids;
    std::optional<std::optional<QDate>> issued, expires, verified_on;
    std::optional<std::optional<QString>> authority, notes;
    std::optional<QString> scan_recto, scan_verso;
};
models::PermisConduire update_permit(db::Session& s, const Actor& actor, Id driver_id, Id permit_id,
                                     const PermitChange& changed);

// The driver's active licence, or none. No permission, no write.
std::optional<models::PermisConduire> active_permit(db::Session& s, Id driver_id);

// The licence's categories, by code.
std::vector<models::CategoriePermis> permit_categories(db::Session& s, Id permit_id);
// Their codes joined by ", ".
QString permit_category_codes(db::Session& s, Id permit_id);

// Refuses (BusinessError with `name`, the driver's full name) in this order: NotFound for the
// driver; "errors.driver_not_active"; "errors.driver_no_permit"; "errors.permit_not_verified";
// "errors.permit_expired" (with `date` as dd/MM/yyyy) when the licence expired before `on` (today
// when none); "errors.permit_category_missing" (with `category`) when the vehicle requires a
// category the licence lacks. Writes nothing, demands no permission.
void check_driver_for_vehicle(db::Session& s, Id driver_id, const std::optional<models::Vehicule>& vehicle,
                              const std::optional<QDate>& on = std::nullopt);

}  // namespace darsova::services::drivers
