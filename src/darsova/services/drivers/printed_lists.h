#pragma once
// The rows of the print centre's driver lists: drivers with their active licence, the contracts
// still running and the valid driver advances with what is imputed and what is left. Read only:
// no permission, no journal record, nothing written. Each row holds the stored rows themselves,
// so a document reads their other columns.
#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "darsova/database/models/driver_payroll.h"
#include "darsova/database/models/transport.h"
#include "darsova/foundation/decimal.h"

namespace darsova::db {
class Session;
}

namespace darsova::services::drivers::printed_lists {

struct DriverRow {
    models::Chauffeur driver;
    QString categories;           // the active licence's category codes joined by ", "
    std::optional<QDate> expiry;  // the active licence's expiry date
};

struct ContractRow {
    models::Chauffeur driver;
    models::ContratChauffeur contract;
    std::optional<std::int64_t> days_left;  // none for an open-ended contract
};

struct AdvanceRow {
    models::Chauffeur driver;
    models::AvanceChauffeur advance;
    Total imputed;
    Total balance;
};

// The advances' rows and what is left open of them all (the sum of their balances).
struct AdvancesState {
    std::vector<AdvanceRow> rows;
    Total open;
};

// The drivers that are not archived, by family name; three statements whatever their number.
std::vector<DriverRow> drivers_list(db::Session& s);
// Every contract or amendment of a driver who is not archived that has not ended before `today`
// (the current day when none): open-ended ones first, then the soonest end first.
std::vector<ContractRow> contracts_state(db::Session& s, std::optional<QDate> today = std::nullopt);
// The "VALIDE" advances, newest first, whatever the driver's status; three statements whatever
// their number.
AdvancesState driver_advances_state(db::Session& s);

}  // namespace darsova::services::drivers::printed_lists
