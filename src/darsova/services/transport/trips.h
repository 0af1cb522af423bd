#pragma once
// Planned trips on a circuit and their passengers. A trip runs one direction ("ALLER" or
// "RETOUR") on days of the week 1 (Monday) to 7 (Sunday), stored ascending without repetition as
// "1,3,5". Each passenger row takes one seat of the trip's vehicle, whatever its trip type; a
// registration rides a trip when its type is "ALLER_RETOUR" or the trip's direction.
//
// Writers take the session first and the actor second, demand "transport.gerer" before anything
// else, refuse an unknown identifier with NotFound on the upper-case table and never commit: the
// seat count and the duplicate test run under the caller's write lock. Readers demand no
// permission and read a list in a fixed number of statements, whatever its length.
#include <QDate>
#include <QString>
#include <QTime>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/database/models/transport.h"
#include "darsova/database/stored_codes.h"
#include "darsova/services/security/access_control.h"
#include "darsova/services/transport/common.h"

namespace darsova::services::transport {

// The directions of a planned trip, in the order offered; shown through "circuits." + code.
inline constexpr std::array<const char*, 2> TRIP_DIRECTIONS = {trip_type::ALLER, trip_type::RETOUR};

// The stored form of a days text: items split at ",", blank items dropped, each read as a whole
// number (blanks around it allowed), repeats dropped, ascending, joined by ",". Refused with
// "errors.invalid_day" when no day is left, an item is not a whole number, or a day is outside 1..7.
QString normalize_days(const QString& days);

// Creates (no trip_id) or updates a trip. Refusals, in order: "errors.invalid_status" (direction);
// NotFound for the circuit, then the vehicle; "errors.vehicle_not_available" (`code`) unless the
// vehicle is "ACTIF", on every update too; the driver check of drivers for the vehicle on
// `start`; "errors.invalid_date" for an empty start, "errors.invalid_time" for an empty or
// invalid departure time; "errors.dates_order" when end is before start; "errors.invalid_day"; NotFound for
// trip_id; on an update, "errors.vehicle_capacity_exceeded" (`seats`) when the trip has more
// passengers than the vehicle's seats. An existing trip keeps its circuit and active flag; an
// update without `end` makes it open-ended. Audited "TRAJET" on "TRAJETS_PLANIFIES"
// {"sens", "chauffeur", "vehicule"}.
models::TrajetPlanifie save_trip(db::Session& s, const Actor& actor, Id circuit_id, Id driver_id,
                                 Id vehicle_id, const QString& direction, const QTime& departure,
                                 const QString& days, const QDate& start,
                                 std::optional<QDate> end = std::nullopt,
                                 std::optional<Id> trip_id = std::nullopt);

// Puts a registration on a trip, at `point_id` or, without one, at the registration's own pick-up
// point (none when it has none). Refusals, in order: NotFound for the trip, then the registration;
// "errors.passenger_wrong_group" unless it is "ACTIVE" (after end_past_registrations for the student) and
// of the circuit's group; "errors.passenger_wrong_direction"; "errors.passenger_duplicate" when the
// student is on the trip already, under this registration or another;
// "errors.vehicle_capacity_exceeded" (`seats`) when every seat is taken; NotFound for the point,
// "errors.point_wrong_group" for a point of another circuit (a deactivated point of this circuit
// is accepted). Audited "PASSAGER" on "TRAJETS_PLANIFIES" {"eleve_id"}.
models::PassagerTrajet add_passenger(db::Session& s, const Actor& actor, Id trip_id, Id inscription_id,
                                     std::optional<Id> point_id = std::nullopt);

// Deletes the passenger row (the registration may be added again). NotFound for the row.
// Audited "RETRAIT_PASSAGER" on "TRAJETS_PLANIFIES" with the trip's identifier {"inscription"}.
void remove_passenger(db::Session& s, const Actor& actor, Id passenger_id);

// One passenger of a trip with what it rides on.
struct TripPassenger {
    models::PassagerTrajet passenger;
    models::InscriptionTransport inscription;
    std::optional<models::PointRamassage> point;
};
// The trip's passengers in boarding order: by the point's ordre (a row without point counts as
// 999, so passengers of deactivated points come first), then by the student's family name compared
// as plain text, then by passenger row. Empty for an unknown trip.
std::vector<TripPassenger> trip_passengers(db::Session& s, Id trip_id);

// ---- Readers for the screens -------------------------------------------------------------------

// One trip of a circuit as the circuits tab lists it.
struct TripRow {
    Id id = 0;
    QString sens;
    QString jours;
    QTime heure_depart;
    QDate date_debut;
    std::optional<QDate> date_fin;
    bool actif = true;
    Id chauffeur_id = 0;
    QString driver;  // the driver's full name
    Id vehicule_id = 0;
    QString vehicle;  // the vehicle's code
    std::int64_t seats = 0;
    std::int64_t passengers = 0;
};
// The circuit's trips by direction, departure time and identifier. One statement.
std::vector<TripRow> circuit_trips(db::Session& s, Id circuit_id);

// One passenger as the trip dialog lists it, in trip_passengers' order.
struct TripPassengerRow {
    Id id = 0;  // the passenger row
    Id inscription_id = 0;
    Id eleve_id = 0;
    QString student;  // full name
    QString type_trajet;
    std::optional<Id> point_id;
    QString point;  // the point's name; empty without one
    bool point_active = false;
};
std::vector<TripPassengerRow> passenger_rows(db::Session& s, Id trip_id);

// A registration that may still board the trip: "ACTIVE", of the circuit's group and of the year
// lists are taken in (registration_year), of a trip type that fits the direction and of a student
// not on the trip yet; by family then given name.
struct Candidate {
    Id inscription_id = 0;
    Id eleve_id = 0;
    QString student;  // full name
    QString type_trajet;
    std::optional<Id> point_id;  // the registration's own pick-up point
};
std::vector<Candidate> trip_candidates(db::Session& s, Id trip_id);

}  // namespace darsova::services::transport
