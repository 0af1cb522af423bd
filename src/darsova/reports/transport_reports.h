#pragma once
// The transport documents about the service itself: the passenger list of a transport group and
// the driver's road sheet of a planned trip. Both demand "documents.voir" before reading anything
// and add one "IMPRESSION" record to the caller's write session; the file reaches its path only
// when that session commits.
#include <QString>
#include <cstdint>

#include "darsova/services/security/access_control.h"

namespace darsova::db {
class Session;
}

namespace darsova::reports::transport_reports {

// The group's identity and its running registrations, numbered by family then given name, with
// telephone and pick-up point (a deactivated point still shows its name). Recorded on
// "GROUPES_TRANSPORT" with the group's identifier and {"document": "passagers"}. NotFound before
// anything is written for an unknown group. Returns path.
QString group_passengers_pdf(db::Session& s, std::int64_t group_id, const QString& path,
                             const services::Actor& actor);

// The trip's identity, then one row per point of the circuit's route with its passage time and the
// students picked up there, then a last "—" row for every passenger who is on no point of the
// route (no point, a deactivated point, a point of another circuit), so the driver sees every
// student; then the driver's signature line. Recorded on "TRAJETS_PLANIFIES" with the trip's
// identifier and {"document": "feuille_de_route"}. NotFound before anything is written for an
// unknown trip. Returns path.
QString roadmap_pdf(db::Session& s, std::int64_t trip_id, const QString& path, const services::Actor& actor);

}  // namespace darsova::reports::transport_reports
