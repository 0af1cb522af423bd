/*
 * Stores a group's circuits and the ordered pick-up points on them. The writers check the
 * permission, load the rows they depend on, then write; all but move_point also leave an audit
 * entry. A point's place is its ordre value: save_point appends after the highest, move_point
 * swaps two values, and deactivate_point gives the place up. The route read by circuit_points is
 * what move_point counts its steps in.
 */
#include "darsova/services/transport/circuits.h"

#include "darsova/database/base.h"
#include "darsova/foundation/json.h"
#include "darsova/services/common.h"
#include "darsova/services/security/audit_journal.h"

namespace darsova::services::transport {

using models::CircuitTransport;
using models::PointRamassage;
using security::audit;

namespace {

const QString kManage = perm::TRANSPORT_GERER;
const QString kCircuits = QStringLiteral("CIRCUITS_TRANSPORT");
const QString kPoints = QStringLiteral("POINTS_RAMASSAGE");

}  // namespace

CircuitTransport save_circuit(db::Session& s, const Actor& actor, Id group_id, const QString& name,
                              std::optional<Id> circuit_id, bool active) {
    actor.require(kManage);
    // Called only to refuse an unknown group; the loaded row is not used.
    db::get<models::GroupeTransport>(s, group_id);
    CircuitTransport c;
    if (circuit_id) {
        c = db::get<CircuitTransport>(s, *circuit_id);
    } else {
        c.groupe_transport_id = group_id;
    }
    c.nom = common::require_text(name, QStringLiteral("nom"));
    c.actif = active;
    if (circuit_id)
        db::update(s, c);
    else
        db::insert(s, c);
    // The audit follows the write because a new circuit has no identifier to record before its
    // insert.
    audit(s, actor, QStringLiteral("CIRCUIT"), kCircuits, c.id, Json{{"nom", c.nom}});
    return c;
}

std::vector<PointRamassage> circuit_points(db::Session& s, Id circuit_id) {
    return db::select<PointRamassage>(s, "WHERE circuit_id = ? AND actif = 1 ORDER BY ordre", circuit_id);
}

PointRamassage save_point(db::Session& s, const Actor& actor, Id circuit_id, const QString& name,
                          std::optional<QTime> at, std::optional<Id> point_id) {
    actor.require(kManage);
    db::get<CircuitTransport>(s, circuit_id);
    PointRamassage p;
    if (point_id) {
        p = db::get<PointRamassage>(s, *point_id);
    } else {
        // Deactivated points count too: their negative positions may be the highest when every
        // point of the circuit was deactivated.
        const auto highest = s.scalar<long long>(
            "SELECT MAX(ordre) FROM \"POINTS_RAMASSAGE\" WHERE circuit_id = ?", circuit_id);
        p.circuit_id = circuit_id;
        // Active positions 1, 2 and 5 give 6, and a circuit without points has no maximum and
        // gives 1. If only deactivated points 7 and 9 exist, they hold -7 and -9, so the new point
        // gets -6.
        p.ordre = highest.value_or(0) + 1;
        p.actif = true;
    }
    p.nom = common::require_text(name, QStringLiteral("nom"));
    // An invalid time is stored as no time, the same as leaving it out.
    p.heure_passage = (at && at->isValid()) ? at : std::nullopt;
    if (point_id)
        db::update(s, p);
    else
        db::insert(s, p);
    audit(s, actor, QStringLiteral("POINT_RAMASSAGE"), kCircuits, circuit_id,
          Json{{"point", p.nom}, {"ordre", p.ordre}});
    return p;
}

void move_point(db::Session& s, const Actor& actor, Id point_id, int direction) {
    actor.require(kManage);
    PointRamassage point = db::get<PointRamassage>(s, point_id);
    if (direction == 0 || !point.actif) return;
    // Neighbours are found by index in the active route, not by adding to ordre, because positions
    // may have gaps.
    std::vector<PointRamassage> route = circuit_points(s, point.circuit_id);
    std::ptrdiff_t i = -1;
    for (std::size_t k = 0; k < route.size(); ++k)
        if (route[k].id == point.id) i = static_cast<std::ptrdiff_t>(k);
    if (i < 0) return;
    // A step larger than one swaps with the distant point only; those in between keep their
    // places.
    const std::ptrdiff_t j = i + direction;
    if (j < 0 || j >= static_cast<std::ptrdiff_t>(route.size())) return;

    PointRamassage& other = route[static_cast<std::size_t>(j)];
    const std::int64_t a = point.ordre;
    const std::int64_t b = other.ordre;
    // A fixed parking place (such as -1) may be held by a deactivated point or by a point created
    // after every other was deactivated; one below the lowest position of the circuit never is.
    const long long lowest =
        s.scalar<long long>("SELECT MIN(ordre) FROM \"POINTS_RAMASSAGE\" WHERE circuit_id = ?",
                            point.circuit_id)
            .value_or(0);
    // The order of the three writes matters, because writing b straight away would put both points
    // on the same position. With point at 3, other at 5 and a lowest position of -4, point parks
    // at -5, other takes 3, then point takes 5.
    point.ordre = lowest - 1;
    db::update_columns(s, point, {"ordre"});
    other.ordre = a;
    db::update_columns(s, other, {"ordre"});
    point.ordre = b;
    db::update_columns(s, point, {"ordre"});
}

void deactivate_point(db::Session& s, const Actor& actor, Id point_id) {
    actor.require(kManage);
    PointRamassage p = db::get<PointRamassage>(s, point_id);
    p.actif = false;
    // Identifiers differ, so two deactivated points of a circuit never share a position, and the
    // old place on the route is freed.
    p.ordre = -p.id;
    db::update_columns(s, p, {"actif", "ordre"});
    audit(s, actor, QStringLiteral("DESACTIVATION"), kPoints, p.id);
}

std::vector<CircuitTransport> group_circuits(db::Session& s, Id group_id) {
    return db::select<CircuitTransport>(s, "WHERE groupe_transport_id = ? ORDER BY nom, id", group_id);
}

std::vector<PointChoice> group_points(db::Session& s, Id group_id) {
    std::vector<PointChoice> out;
    // The circuit's id in the ordering keeps two circuits of the same name from mixing their
    // points.
    s.each(
        "SELECT p.id, p.circuit_id, c.nom, p.nom, p.ordre, p.heure_passage FROM \"POINTS_RAMASSAGE\" p "
        "JOIN \"CIRCUITS_TRANSPORT\" c ON c.id = p.circuit_id "
        "WHERE c.groupe_transport_id = ? AND p.actif = 1 ORDER BY c.nom, c.id, p.ordre",
        [&](const db::Statement& st) {
            // Columns are read by position, so these indexes must follow the order of the SELECT
            // list.
            PointChoice c;
            c.id = st.get<long long>(0);
            c.circuit_id = st.get<long long>(1);
            c.circuit = st.get<QString>(2);
            c.nom = st.get<QString>(3);
            c.ordre = st.get<long long>(4);
            c.heure_passage = st.get<std::optional<QTime>>(5);
            out.push_back(std::move(c));
        },
        group_id);
    return out;
}

}  // namespace darsova::services::transport
