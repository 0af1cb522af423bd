/*
 * Keeps the vehicle register and guards the seat numbers that groups and trips rely on. Creation
 * and change both end in save_vehicle, which rewrites the whole record; update_vehicle first fills
 * the fields a form left out from the stored row, then hands over to it. Status changes take their
 * own path and write one column. The writers check permission first, leave an audit entry and do
 * not commit. passenger_count also serves the seat checks made when trips are saved and boarded.
 */
#include "darsova/services/transport/vehicles.h"

#include <algorithm>

#include "darsova/database/base.h"
#include "darsova/database/stored_codes.h"
#include "darsova/foundation/errors.h"
#include "darsova/foundation/json.h"
#include "darsova/services/common.h"
#include "darsova/services/security/audit_journal.h"

namespace darsova::services::transport {

using models::Vehicule;
using security::audit;

namespace {

const QString kVehicles = QStringLiteral("VEHICULES");
const QString kManage = perm::TRANSPORT_GERER;

// The most seats the vehicle's current uses take: the capacity of its "ACTIF" groups and the
// passengers of its active trips.
long long seats_in_use(db::Session& s, Id vehicle_id) {
    // Counts the capacity a group may reach, not the students now in it, so a half-empty group
    // still holds its full number of seats.
    const long long groups = s.scalar<long long>(
                                  "SELECT MAX(capacite_maximale) FROM \"GROUPES_TRANSPORT\" "
                                  "WHERE vehicule_id = ? AND statut = 'ACTIF'",
                                  vehicle_id)
                                 .value_or(0);
    const long long trips = s.scalar<long long>(
                                 "SELECT MAX(n) FROM (SELECT COUNT(p.id) AS n "
                                 "FROM \"TRAJETS_PLANIFIES\" t JOIN \"PASSAGERS_TRAJETS\" p "
                                 "ON p.trajet_id = t.id WHERE t.vehicule_id = ? AND t.actif = 1 "
                                 "GROUP BY t.id)",
                                 vehicle_id)
                                .value_or(0);
    return std::max({groups, trips, 0LL});
}

}  // namespace

Vehicule save_vehicle(db::Session& s, const Actor& actor, const VehicleData& data,
                      std::optional<Id> vehicle_id) {
    actor.require(kManage);
    // Put in upper case before the duplicate search, so that "ab-12" is found to clash with a
    // stored "AB-12".
    const QString plate =
        common::require_text(data.immatriculation, QStringLiteral("immatriculation")).toUpper();
    // Missing seats become 0 and meet the same refusal as a zero or negative number.
    const long long seats = data.places_autorisees.value_or(0);
    if (seats <= 0) throw BusinessError(QStringLiteral("errors.capacity_positive"));
    if (const auto holder =
            s.scalar<long long>("SELECT id FROM \"VEHICULES\" WHERE immatriculation = ?", plate);
        holder && (!vehicle_id || *holder != *vehicle_id))
        throw BusinessError(QStringLiteral("errors.duplicate"), {{QStringLiteral("value"), plate}});

    // The stored row is needed before the seat bound, which depends on it: with 120 seats stored,
    // 120 or 110 is accepted and 121 refused, and once 110 is saved, 110 becomes the limit.
    // Starting from that row also keeps the code and the status, which the assignments below do
    // not touch on a change.
    Vehicule v;
    if (vehicle_id) {
        auto found = db::find<Vehicule>(s, *vehicle_id);
        if (!found) not_found(kVehicles, *vehicle_id);
        v = std::move(*found);
    }
    // A vehicle recorded with more seats before the bound keeps them; no more are given.
    if (const long long most = std::max<long long>(MAX_SEATS, vehicle_id ? v.places_autorisees : 0);
        seats > most)
        throw BusinessError(QStringLiteral("errors.vehicle_seats_too_many"), {{QStringLiteral("max"), most}});
    // Seats equal to the present use are accepted. A new vehicle has no use to compare with and
    // takes its code and first status here instead.
    if (vehicle_id) {
        if (const long long needed = seats_in_use(s, v.id); seats < needed)
            throw BusinessError(QStringLiteral("errors.vehicle_seats_below_use"),
                                {{QStringLiteral("n"), needed}});
    } else {
        // The highest number in use, not the highest text: V-100 follows V-99 and V-101 follows V-100.
        v.code = common::next_code(s, Vehicule::table, QStringLiteral("V"), 2);
        v.statut = status::ACTIF;
    }
    v.immatriculation = plate;
    v.places_autorisees = seats;
    v.marque = common::trimmed_or_none(data.marque);
    v.modele = common::trimmed_or_none(data.modele);
    v.type_vehicule = common::trimmed_or_none(data.type_vehicule);
    // Stored as given, without a special meaning for 0; update_vehicle has already turned that
    // into none.
    v.categorie_permis_id = data.categorie_permis_id;
    v.date_assurance = common::valid_or_none(data.date_assurance);
    v.date_visite_technique = common::valid_or_none(data.date_visite_technique);
    v.observations = common::trimmed_or_none(data.observations);
    if (vehicle_id)
        db::update(s, v);
    else
        db::insert(s, v);
    audit(s, actor, vehicle_id ? QStringLiteral("MODIFICATION") : QStringLiteral("CREATION"), kVehicles, v.id,
          Json{{"immatriculation", plate}, {"places", seats}});
    return v;
}

Vehicule update_vehicle(db::Session& s, const Actor& actor, Id vehicle_id, const VehicleData& changed) {
    actor.require(kManage);
    const auto stored = db::find<Vehicule>(s, vehicle_id);
    if (!stored) not_found(kVehicles, vehicle_id);
    // Since none means unchanged here, clearing a field takes a value: a blank text is kept by
    // these lines and becomes none in save_vehicle. A blank registration number or 0 seats is
    // likewise passed on, and refused there.
    VehicleData d = changed;
    if (!d.immatriculation) d.immatriculation = stored->immatriculation;
    if (!d.places_autorisees) d.places_autorisees = stored->places_autorisees;
    if (!d.marque) d.marque = stored->marque;
    if (!d.modele) d.modele = stored->modele;
    if (!d.type_vehicule) d.type_vehicule = stored->type_vehicule;
    // With category 3 stored, none keeps 3, 5 replaces it and 0 leaves the vehicle without a
    // category.
    if (!d.categorie_permis_id)
        d.categorie_permis_id = stored->categorie_permis_id;
    else if (*d.categorie_permis_id == 0)
        d.categorie_permis_id.reset();
    if (!d.date_assurance) d.date_assurance = stored->date_assurance;
    if (!d.date_visite_technique) d.date_visite_technique = stored->date_visite_technique;
    if (!d.observations) d.observations = stored->observations;
    return save_vehicle(s, actor, d, vehicle_id);
}

void set_vehicle_status(db::Session& s, const Actor& actor, Id vehicle_id, const QString& status) {
    actor.require(kManage);
    if (!is_one_of(VEHICLE_STATUSES, status)) throw BusinessError(QStringLiteral("errors.invalid_status"));
    auto v = db::find<Vehicule>(s, vehicle_id);
    if (!v) not_found(kVehicles, vehicle_id);
    // Must stay ahead of the assignment below, because v->statut still holds the old status for
    // "avant".
    audit(s, actor, QStringLiteral("STATUT"), kVehicles, v->id,
          Json{{"avant", v->statut}, {"apres", status}});
    v->statut = status;
    // Writes the status column alone. Groups and trips that use the vehicle are not touched here;
    // save_trip refuses it at the next save of a trip unless it is "ACTIF".
    db::update_columns(s, *v, {"statut"});
}

// Counts rows whatever the status of the registrations behind them: a passenger takes a seat until
// the row is removed.
int passenger_count(db::Session& s, Id trip_id) {
    return static_cast<int>(
        s.scalar<long long>("SELECT COUNT(*) FROM \"PASSAGERS_TRAJETS\" WHERE trajet_id = ?", trip_id)
            .value_or(0));
}

std::vector<VehicleRow> vehicle_rows(db::Session& s) {
    std::vector<VehicleRow> out;
    auto st = s.prepare(db::select_sql<Vehicule>() + "ORDER BY code");
    // Maps a vehicle's identifier to its position in out, so the two later queries can fill in
    // their column without disturbing the order by code. Positions stay valid while the vector
    // grows, which pointers to its elements would not.
    std::map<Id, std::size_t> at;
    while (st.step()) {
        VehicleRow r;
        r.vehicule = db::read_row<Vehicule>(st);
        at[r.vehicule.id] = out.size();
        out.push_back(std::move(r));
    }
    // The inner join gives no row for a vehicle without a licence category, whose text then stays
    // empty. In the same way, a vehicle without an active group is absent from the next query and
    // keeps its count of 0.
    s.each(
        "SELECT v.id, c.code FROM \"VEHICULES\" v JOIN \"CATEGORIES_PERMIS\" c ON c.id = "
        "v.categorie_permis_id",
        [&](const db::Statement& row) {
            if (auto it = at.find(row.column_int64(0)); it != at.end())
                out[it->second].categorie_permis = row.column_text(1);
        });
    s.each(
        "SELECT vehicule_id, COUNT(*) FROM \"GROUPES_TRANSPORT\" WHERE statut = 'ACTIF' AND vehicule_id IS "
        "NOT NULL "
        "GROUP BY vehicule_id",
        [&](const db::Statement& row) {
            if (auto it = at.find(row.column_int64(0)); it != at.end())
                out[it->second].groupes_actifs = static_cast<int>(row.column_int64(1));
        });
    return out;
}

// Filters on the status save_trip demands, so a vehicle offered from this list passes that test as
// long as its status has not changed since.
std::vector<Vehicule> active_vehicles(db::Session& s) {
    return db::select<Vehicule>(s, "WHERE statut = 'ACTIF' ORDER BY code");
}

}  // namespace darsova::services::transport
