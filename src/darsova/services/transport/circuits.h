#pragma once
// Circuits of a transport group and their pick-up points. The route of a circuit is its active
// points in ascending `ordre`; positions are never renumbered, and a deactivated point holds minus
// its own identifier, so positions may be zero or negative and have gaps.
//
// Writers take the session first and the actor second, demand "transport.gerer" before anything
// else, refuse an unknown identifier with NotFound on the upper-case table and never commit: the
// caller's write transaction owns every change and its lock keeps two writers from drawing the
// same position. Readers demand no permission and read each list in one statement.
#include <QString>
#include <QTime>
#include <cstdint>
#include <optional>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/database/models/transport.h"
#include "darsova/services/security/access_control.h"
#include "darsova/services/transport/common.h"

namespace darsova::services::transport {

// Creates (no circuit_id) or renames a circuit of the group and sets its active flag (an update
// that leaves `active` out makes it active). NotFound for the group, then for circuit_id;
// "errors.field_required" (`field` "nom") for a blank name. An existing circuit keeps its own
// group: group_id only has to exist. Audited "CIRCUIT" on "CIRCUITS_TRANSPORT" {"nom"}.
models::CircuitTransport save_circuit(db::Session& s, const Actor& actor, Id group_id, const QString& name,
                                      std::optional<Id> circuit_id = std::nullopt, bool active = true);

// The circuit's route: its active points in ascending ordre (empty for an unknown circuit),
// whether the circuit itself is active or not.
std::vector<models::PointRamassage> circuit_points(db::Session& s, Id circuit_id);

// Creates a point at the end of the circuit (one more than the highest ordre any of its points
// holds, deactivated ones included; 1 for the first) or renames an existing one, which keeps its
// circuit and position. The passage time is set on every call: none clears it. NotFound for the
// circuit, then for point_id; "errors.field_required" (`field` "nom"). Audited "POINT_RAMASSAGE"
// on "CIRCUITS_TRANSPORT" with the circuit's identifier and {"point", "ordre"}.
models::PointRamassage save_point(db::Session& s, const Actor& actor, Id circuit_id, const QString& name,
                                  std::optional<QTime> at = std::nullopt,
                                  std::optional<Id> point_id = std::nullopt);

// Exchanges the point's position with that of the point `direction` places away in the route
// (-1 the previous one, +1 the next). Nothing changes, and nothing is raised, when that place does
// not exist, for a direction of 0, or for a deactivated point (it is on no route). The point is
// parked on a position that no point of the circuit holds while the two change places, so the
// move never clashes whatever positions the points hold. NotFound for the point. Not audited.
void move_point(db::Session& s, const Actor& actor, Id point_id, int direction);

// Takes the point off its route for good: inactive, ordre = minus its identifier; the others keep
// their positions, registrations and passengers keep their reference. NotFound for the point.
// Audited "DESACTIVATION" on "POINTS_RAMASSAGE" with the point's identifier.
void deactivate_point(db::Session& s, const Actor& actor, Id point_id);

// ---- Readers for the screens -------------------------------------------------------------------

// The group's circuits, active or not, by name then identifier.
std::vector<models::CircuitTransport> group_circuits(db::Session& s, Id group_id);

// A pick-up point as a choice list shows it.
struct PointChoice {
    Id id = 0;
    Id circuit_id = 0;
    QString circuit;  // the circuit's name
    QString nom;
    std::int64_t ordre = 0;
    std::optional<QTime> heure_passage;
};
// The active points of all the group's circuits (active or not), by circuit name, circuit, then
// route order: what the enrolment dialog offers as a pick-up point. One statement.
std::vector<PointChoice> group_points(db::Session& s, Id group_id);

}  // namespace darsova::services::transport
