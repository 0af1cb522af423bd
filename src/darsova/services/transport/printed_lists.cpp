#include "darsova/services/transport/printed_lists.h"

#include <map>
#include <utility>

#include "darsova/database/base.h"
#include "darsova/database/engine.h"
#include "darsova/foundation/clock.h"
#include "darsova/services/transport/common.h"

namespace darsova::services::transport::printed_lists {

namespace {

using Id = std::int64_t;

// One grouped query for all groups, never one per group: the large centre has hundreds.
std::map<Id, std::int64_t> riders_by_group(db::Session& s) {
    std::map<Id, std::int64_t> out;
    s.each(
        "SELECT i.groupe_transport_id, COUNT(*) FROM \"INSCRIPTIONS_TRANSPORT\" i WHERE i.statut = 'ACTIVE' "
        "AND " +
            rides_on("i", "?1") + " GROUP BY i.groupe_transport_id",
        [&](const db::Statement& st) { out[st.column_int64(0)] = st.column_int64(1); },
        clock::today().toString(Qt::ISODate));
    return out;
}

}  // namespace

std::vector<TransportGroupRow> transport_groups_list(db::Session& s) {
    const auto riders = riders_by_group(s);
    std::vector<TransportGroupRow> out;
    for (auto& g : db::select<models::GroupeTransport>(s, "WHERE statut <> 'ARCHIVE' ORDER BY code")) {
        const auto it = riders.find(g.id);
        const std::int64_t n = it == riders.end() ? 0 : it->second;
        out.push_back({std::move(g), n});
    }
    return out;
}

}  // namespace darsova::services::transport::printed_lists
