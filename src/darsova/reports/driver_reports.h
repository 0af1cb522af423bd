#pragma once
// The driver documents: the sheet of one driver (identity, active licence, every contract) and the
// list of the alerts of all drivers. Both show sensitive data and demand
// "chauffeurs.donnees_sensibles"; both add one "IMPRESSION" record on "CHAUFFEURS" to the
// caller's write session, and the file reaches its path only when that session commits.
#include <QString>
#include <cstdint>

#include "darsova/services/security/access_control.h"

namespace darsova::db {
class Session;
}

namespace darsova::reports::driver_reports {

// The driver's sheet at `path`, recorded with the driver's identifier and {"document": "fiche"}.
// NotFound before anything is written when the driver does not exist. Returns path.
QString driver_sheet_pdf(db::Session& s, std::int64_t driver_id, const QString& path,
                         const services::Actor& actor);

// Today's driver alerts in their order at `path`, recorded without row identifier and with
// {"document": "alertes"}. Returns path.
QString alerts_pdf(db::Session& s, const QString& path, const services::Actor& actor);

}  // namespace darsova::reports::driver_reports
