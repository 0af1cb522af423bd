#pragma once
// Transport groups, one per district that is not archived ("TR-NN" codes), their capacity and own
// fee, their status, and the dated history of their driver and vehicle.
//
// Writers take the session first and the actor second, demand "transport.gerer" before anything
// else, refuse before their first write and never commit.
#include <QDate>
#include <QString>
#include <optional>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/database/models/students.h"
#include "darsova/database/models/transport.h"
#include "darsova/foundation/decimal.h"
#include "darsova/foundation/money.h"
#include "darsova/services/security/access_control.h"
#include "darsova/services/transport/common.h"

namespace darsova::services::transport {

// Creates (no group_id: next "TR-NN" code, "ACTIF") or changes a group. Refusals, in order:
// PermissionDenied; NotFound "QUARTIERS"; "errors.capacity_positive";
// "errors.transport_district_has_group"; NotFound "GROUPES_TRANSPORT";
// "errors.capacity_below_enrolled" (`count`: the most running registrations of any open year);
// "errors.vehicle_capacity_exceeded" (`seats`); "errors.invalid_amount" from the fee;
// "errors.transport_fee_negative" for a fee below zero. A fee of none or zero is stored as none
// (the district's fee applies). Audited
// "CREATION"/"MODIFICATION" {"code", "capacite"}. Returns the flushed group.
models::GroupeTransport save_transport_group(db::Session& s, const Actor& actor, Id quartier_id,
                                             long long capacity, const std::optional<Money>& tarif = {},
                                             const QString& remarks = {},
                                             std::optional<Id> group_id = std::nullopt);

// The change of a stored group as its form sends it: only the fields the user changed. A field left
// out keeps its stored value; a fee of zero clears the group's own one (the district's applies).
// Then as save_transport_group (same refusals, same audit), after NotFound "GROUPES_TRANSPORT".
struct TransportGroupChange {
    std::optional<Id> quartier_id;
    std::optional<long long> capacity;
    std::optional<Money> tarif;
    std::optional<QString> remarks;
};
models::GroupeTransport update_transport_group(db::Session& s, const Actor& actor, Id group_id,
                                               const TransportGroupChange& changed);

// "errors.invalid_status" outside GROUP_STATUSES, NotFound, "errors.transport_group_has_students"
// when archiving a group with a running registration of an open year. Audited "STATUT"
// {"avant", "apres"} before the change.
void set_transport_group_status(db::Session& s, const Actor& actor, Id group_id, const QString& status);
// The groups tab's close button: a closed group ("FERME") opens again ("ACTIF"), any other one is
// closed, through set_transport_group_status. The stored status decides.
void toggle_transport_group_closed(db::Session& s, const Actor& actor, Id group_id);

// Gives the group a driver and a vehicle (either may be none) from `effective` (today when none).
// Refusals: NotFound "GROUPES_TRANSPORT", "VEHICULES"; "errors.vehicle_not_available" (`code`);
// "errors.vehicle_capacity_exceeded" (`seats`); the driver check's refusals on that date;
// "errors.assignment_overlap" (`date`) when the date falls within or before a period already
// recorded, so that periods never overlap. The same pair changes nothing. Otherwise the open
// period ends the day before, a new one opens, audited "AFFECTATION_CHAUFFEUR".
models::GroupeTransport assign_driver_vehicle(db::Session& s, const Actor& actor, Id group_id,
                                              std::optional<Id> driver_id, std::optional<Id> vehicle_id,
                                              std::optional<QDate> effective = std::nullopt);

// "Groupe_transport_<district words joined by _>" ("فوج_النقل_..." in Arabic, with the Arabic
// name when there is one). Follows the district's current name; never stored.
QString group_label(const models::GroupeTransport& g, const models::Quartier& district);
QString group_label(db::Session& s, const models::GroupeTransport& g);

// The group's "ACTIVE" registrations of the year (registration_year), exceptions included.
int active_transport_count(db::Session& s, Id group_id, std::optional<Id> annee_id = std::nullopt);

// The group's assignment periods, the latest start first.
std::vector<models::HistoriqueAffectationChauffeur> assignment_history(db::Session& s, Id group_id);

// One line of the groups tab, read in one query.
struct TransportGroupRow {
    models::GroupeTransport groupe;
    QString label;               // group_label
    QString quartier;            // the district's name in the interface language
    std::optional<Money> tarif;  // the fee a registration would get: the group's, else the district's
    QString chauffeur;           // the current driver's full name, or empty
    QString vehicule;            // the current vehicle's code and registration number, or empty
    int inscrits = 0;            // active_transport_count in the year
};
// Every group ordered by code; archived ones only when asked.
std::vector<TransportGroupRow> transport_group_rows(db::Session& s, std::optional<Id> annee_id = std::nullopt,
                                                    bool with_archived = false);

}  // namespace darsova::services::transport
