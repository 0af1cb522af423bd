#pragma once
// The rows of the print centre's transport groups list: each group that is not archived with the
// riders it carries today and the district, driver and vehicle it names, as the list prints them.
// Read only: no permission, no journal record, nothing written. Each row holds the stored group
// itself, so a document reads its other columns.
#include <QString>
#include <cstdint>
#include <vector>

#include "darsova/database/models/transport.h"

namespace darsova::db {
class Session;
}

namespace darsova::services::transport::printed_lists {

struct TransportGroupRow {
    models::GroupeTransport group;
    std::int64_t riders = 0;  // its "ACTIVE" transport registrations riding today, every school year
    QString district;         // in the interface language; empty for a district no longer stored
    QString driver;           // the current driver's full name, or empty
    QString vehicle;          // "<code> — <registration number>" of the current vehicle, or empty
};

// The groups that are not archived, by code; five statements whatever the number of groups.
std::vector<TransportGroupRow> transport_groups_list(db::Session& s);

}  // namespace darsova::services::transport::printed_lists
