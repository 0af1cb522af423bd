/*
 * Gathers the data of two printed sheets, a group's passenger list and the head of a trip's road
 * sheet. Rows a sheet cannot do without are read with db::get, which throws when they are missing;
 * the others go through db::find or a batch lookup and leave a blank.
 */
#include "darsova/services/transport/sheet_reads.h"

#include "darsova/database/base.h"
#include "darsova/services/transport/beneficiaries.h"
#include "darsova/services/transport/groups.h"
#include "darsova/services/transport/vehicles.h"

namespace darsova::services::transport::reads {

PassengerSheet passenger_sheet(db::Session& s, Id group_id) {
    PassengerSheet out;
    out.group = db::get<models::GroupeTransport>(s, group_id);
    const auto& g = out.group;
    out.district = db::find<models::Quartier>(s, g.quartier_id);
    if (g.chauffeur_id)
        if (const auto d = db::find<models::Chauffeur>(s, *g.chauffeur_id)) out.driver = d->nom_complet();
    if (g.vehicule_id) out.vehicle = db::find<models::Vehicule>(s, *g.vehicule_id);
    // The count and the passenger rows come from two separate calls, so `enrolled` is not derived
    // from the size of the list.
    out.enrolled = transport::active_transport_count(s, g.id);

    const auto rows = transport::group_passenger_rows(s, g.id);
    std::vector<Id> point_ids;
    for (const auto& p : rows)
        if (p.inscription.point_ramassage_id) point_ids.push_back(*p.inscription.point_ramassage_id);
    // Deactivated points too: the student still boards where the registration says.
    const auto points = db::select_by_ids<models::PointRamassage>(s, point_ids);
    out.passengers.reserve(rows.size());
    // Keeps the order of the rows. The point stays empty when the registration names none or when
    // its row no longer exists, and the passenger is still listed.
    for (const auto& p : rows) {
        SheetPassenger line{p.eleve.nom_complet(), p.eleve.telephone.value_or(QString()), QString()};
        if (p.inscription.point_ramassage_id)
            if (const auto it = points.find(*p.inscription.point_ramassage_id); it != points.end())
                line.point = it->second.nom;
        out.passengers.push_back(std::move(line));
    }
    return out;
}

// The trip is read first because its circuit, vehicle and driver ids drive the other reads. A
// missing circuit or vehicle throws, a missing driver only leaves the name empty.
RoadSheetHead road_sheet_head(db::Session& s, Id trip_id) {
    RoadSheetHead out;
    out.trip = db::get<models::TrajetPlanifie>(s, trip_id);
    out.circuit = db::get<models::CircuitTransport>(s, out.trip.circuit_id);
    out.vehicle = db::get<models::Vehicule>(s, out.trip.vehicule_id);
    if (const auto d = db::find<models::Chauffeur>(s, out.trip.chauffeur_id)) out.driver = d->nom_complet();
    out.passengers = transport::passenger_count(s, out.trip.id);
    return out;
}

}  // namespace darsova::services::transport::reads
