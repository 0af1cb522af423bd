/*
 * Builds the rows of the printed transport groups list by loading the rider counts, the groups and
 * then the districts, drivers and vehicles they name, and joining them in memory. The count is not
 * tied to one school year: rides_on decides which running registrations ride today.
 */
#include "darsova/services/transport/printed_lists.h"

#include <map>
#include <utility>

#include "darsova/database/base.h"
#include "darsova/database/engine.h"
#include "darsova/database/models/students.h"
#include "darsova/foundation/clock.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/transport/common.h"

namespace darsova::services::transport::printed_lists {

namespace {

using Id = std::int64_t;

// One grouped query for all groups, never one per group: the large centre has hundreds.
std::map<Id, std::int64_t> riders_by_group(db::Session& s) {
    // Suppose a year ends on 30 June and the student's next registration starts on 1 September. On
    // 20 June he counts in the old group, on 1 July in the new one, and on neither day in both.
    std::map<Id, std::int64_t> out;
    // Today is bound once as ISO text, and the condition from rides_on refers to it by number each
    // time it needs it.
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
    // Not const, because each group is moved into its row at the end.
    auto groups = db::select<models::GroupeTransport>(s, "WHERE statut <> 'ARCHIVE' ORDER BY code");
    std::vector<Id> district_ids, driver_ids, vehicle_ids;
    for (const auto& g : groups) {
        district_ids.push_back(g.quartier_id);
        if (g.chauffeur_id) driver_ids.push_back(*g.chauffeur_id);
        if (g.vehicule_id) vehicle_ids.push_back(*g.vehicule_id);
    }
    const auto districts = db::select_by_ids<models::Quartier>(s, district_ids);
    const auto drivers = db::select_by_ids<models::Chauffeur>(s, driver_ids);
    const auto vehicles = db::select_by_ids<models::Vehicule>(s, vehicle_ids);

    std::vector<TransportGroupRow> out;
    out.reserve(groups.size());
    for (auto& g : groups) {
        TransportGroupRow row;
        // A group nobody rides with has no entry in the map and keeps 0.
        if (const auto it = riders.find(g.id); it != riders.end()) row.riders = it->second;
        if (const auto q = districts.find(g.quartier_id); q != districts.end())
            row.district = i18n::label(q->second.nom_fr, q->second.nom_ar);
        if (g.chauffeur_id)
            if (const auto d = drivers.find(*g.chauffeur_id); d != drivers.end())
                row.driver = d->second.nom_complet();
        if (g.vehicule_id)
            if (const auto v = vehicles.find(*g.vehicule_id); v != vehicles.end())
                row.vehicle = v->second.code + QStringLiteral(" \u2014 ") + v->second.immatriculation;
        // Moved last: the lookups above still read the ids held in g.
        row.group = std::move(g);
        out.push_back(std::move(row));
    }
    return out;
}

}  // namespace darsova::services::transport::printed_lists
