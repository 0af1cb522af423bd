#pragma once
// The vehicle register: "V-NN" codes, unique upper-case registration numbers, seats held against
// the groups and trips that use the vehicle, and the four statuses.
//
// Writers take the session first and the actor second, demand "transport.gerer" before anything
// else, refuse before their first write and never commit: the caller's transaction owns them.
#include <QDate>
#include <QString>
#include <optional>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/database/models/transport.h"
#include "darsova/services/security/access_control.h"
#include "darsova/services/transport/common.h"

namespace darsova::services::transport {

// The most seats a vehicle is given, as the vehicle form offers them (a minibus or a coach).
inline constexpr long long MAX_SEATS = 100;

// What save_vehicle takes. Every save rewrites every field: a field left as none clears it. Texts
// are trimmed and nothing left counts as none.
struct VehicleData {
    std::optional<QString> immatriculation;      // required; stored trimmed and upper case
    std::optional<long long> places_autorisees;  // required, above 0
    std::optional<QString> marque;
    std::optional<QString> modele;
    std::optional<QString> type_vehicule;
    std::optional<Id> categorie_permis_id;
    std::optional<QDate> date_assurance;  // an invalid date counts as none
    std::optional<QDate> date_visite_technique;
    std::optional<QString> observations;
};

// Creates (no vehicle_id: next "V-NN" code, "ACTIF") or changes a vehicle. Refusals, in order:
// PermissionDenied; "errors.field_required" (immatriculation); "errors.capacity_positive";
// "errors.duplicate" (`value`, the stored form); NotFound "VEHICULES";
// "errors.vehicle_seats_too_many" (`max`) beyond MAX_SEATS (or, for a change, beyond the seats
// already stored when those are more); "errors.text_too_long" for a text beyond its column; for a
// change,
// "errors.vehicle_seats_below_use" (`n`) below the capacity of an "ACTIF" group it serves or the
// passengers of an active trip it drives. Audited "CREATION"/"MODIFICATION" {"immatriculation",
// "places"}. Returns the flushed vehicle.
models::Vehicule save_vehicle(db::Session& s, const Actor& actor, const VehicleData& data,
                              std::optional<Id> vehicle_id = std::nullopt);

// "errors.invalid_status" for a code outside VEHICLE_STATUSES (before the vehicle is read), then
// NotFound "VEHICULES". Audited "STATUT" {"avant", "apres"} before the change, even an unchanged one.
void set_vehicle_status(db::Session& s, const Actor& actor, Id vehicle_id, const QString& status);

// The change of a stored vehicle as a form sends it: only the fields the user changed. A field left
// out keeps its stored value; a category of 0 and an invalid date clear theirs. Then as
// save_vehicle (same refusals, same audit), after NotFound "VEHICULES".
models::Vehicule update_vehicle(db::Session& s, const Actor& actor, Id vehicle_id,
                                const VehicleData& changed);

// The passenger rows of a trip; 0 for a trip without any or an identifier that names none.
int passenger_count(db::Session& s, Id trip_id);

// One line of the vehicles tab.
struct VehicleRow {
    models::Vehicule vehicule;
    QString categorie_permis;  // the required licence category's code, or empty
    int groupes_actifs = 0;    // "ACTIF" transport groups whose vehicle it is
};
// Every vehicle ordered by code, in one read.
std::vector<VehicleRow> vehicle_rows(db::Session& s);
// The "ACTIF" vehicles ordered by code, for the assignment and trip choices.
std::vector<models::Vehicule> active_vehicles(db::Session& s);

}  // namespace darsova::services::transport
