#pragma once
// What the vehicles, circuits and trip screens of the transport page read that the transport
// services do not already offer, each list in one statement: the vehicle a form edits with the
// licence categories it may choose, the open groups and their circuits, a circuit's route and
// trips, a trip's passengers with their students' codes, and what the trip dialog offers.
#include <QString>
#include <QTime>
#include <optional>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/database/models/transport.h"
#include "darsova/services/choice.h"
#include "darsova/services/transport/screen_reads.h"
#include "darsova/services/transport/trips.h"

namespace darsova::services::transport::reads {

using Id = std::int64_t;

// The licence categories a vehicle may require: the active ones by code, as "<code> — <label>".
// `stored` is the vehicle's own category when the list no longer offers it (deactivated), so that
// the form shows it and keeps it until the user picks another.
struct VehicleForm {
    std::optional<models::Vehicule> vehicle;  // none for a new vehicle
    std::vector<Choice> categories;
    std::optional<Choice> stored;
};
// NotFound "VEHICULES" for an identifier that names no vehicle.
VehicleForm vehicle_form(db::Session& s, std::optional<Id> vehicle_id);

// The "ACTIF" transport groups by code, as "<code> — <district>".
std::vector<Choice> open_groups(db::Session& s);
// The group's active circuits in creation order.
std::vector<Choice> active_circuits(db::Session& s, Id group_id);

// A circuit as the circuits tab shows it, read in one read session: its route and its active
// trips (with their driver, vehicle and passenger count).
struct CircuitView {
    std::vector<models::PointRamassage> points;
    std::vector<transport::TripRow> trips;
};
CircuitView circuit_view(db::Session& s, Id circuit_id);

// One passenger of a trip as the circuits tab lists it, in boarding order.
struct PassengerLine {
    Id id = 0;  // the passenger row
    QString code;
    QString student;  // full name
    QString point;    // empty without a pick-up point
};
std::vector<PassengerLine> trip_passenger_lines(db::Session& s, Id trip_id);

// The group's running registrations as "<code> — <full name>", by family then given name.
std::vector<Choice> group_registrations(db::Session& s, Id group_id);

// What the trip dialog offers for a circuit: what the assignment dialog offers for the circuit's
// group (the active drivers and vehicles, and the group's own pair to preselect). NotFound
// "CIRCUITS_TRANSPORT" for an unknown circuit.
transport::reads::AssignForm trip_form(db::Session& s, Id circuit_id);

}  // namespace darsova::services::transport::reads
