#pragma once
// What the printed transport sheets read that the transport services do not already offer: a
// group's passenger list with its head (the group's district, driver and vehicle, its running
// registrations) and each passenger's pick-up point, and the head of a trip's road sheet (its
// circuit, vehicle and driver). Each in a fixed number of statements whatever the passengers.
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/database/models/students.h"
#include "darsova/database/models/transport.h"

namespace darsova::services::transport::reads {

using Id = std::int64_t;

// One passenger of a group's list, in group_passenger_rows' order (by family then given name).
struct SheetPassenger {
    QString student;  // full name
    QString phone;    // the student's telephone, empty without one
    QString point;    // the registration's pick-up point, deactivated ones too; empty without one
};
struct PassengerSheet {
    models::GroupeTransport group;
    std::optional<models::Quartier> district;  // none for a district no longer stored
    QString driver;                            // the current driver's full name, or empty
    std::optional<models::Vehicule> vehicle;   // the current vehicle
    int enrolled = 0;                          // active_transport_count
    std::vector<SheetPassenger> passengers;
};
// NotFound "GROUPES_TRANSPORT" for an unknown group.
PassengerSheet passenger_sheet(db::Session& s, Id group_id);

struct RoadSheetHead {
    models::TrajetPlanifie trip;
    models::CircuitTransport circuit;
    models::Vehicule vehicle;
    QString driver;  // the trip's driver's full name; empty for a driver no longer stored
    int passengers = 0;
};
// NotFound "TRAJETS_PLANIFIES" for an unknown trip.
RoadSheetHead road_sheet_head(db::Session& s, Id trip_id);

}  // namespace darsova::services::transport::reads
