/*
 * Supplies the vehicle, circuit and trip screens with choices and rows ready to display. Simple
 * lists are built straight from SQL rows, with the label joined in the callback; the rest reuses
 * the transport services, and the trip dialog reuses the group assignment form.
 */
#include "darsova/services/transport/tab_reads.h"

#include "darsova/database/base.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/transport/beneficiaries.h"
#include "darsova/services/transport/circuits.h"

namespace darsova::services::transport::reads {

namespace {

const QString DASH = QStringLiteral(" \u2014 ");

QString category_text(const models::CategoriePermis& c) {
    return c.code + DASH + i18n::label(c.libelle_fr, c.libelle_ar);
}

}  // namespace

VehicleForm vehicle_form(db::Session& s, std::optional<Id> vehicle_id) {
    VehicleForm out;
    if (vehicle_id) out.vehicle = db::get<models::Vehicule>(s, *vehicle_id);
    // 0 stands for a new vehicle or one without a category: as long as no category has the id 0,
    // "id = ?" then adds nothing to the active ones.
    const Id own = out.vehicle && out.vehicle->categorie_permis_id ? *out.vehicle->categorie_permis_id : 0;
    // The active categories and the vehicle's own one in one statement.
    const auto rows = db::select<models::CategoriePermis>(s, "WHERE actif = 1 OR id = ? ORDER BY code", own);
    // An inactive row can only have come through "id = ?", so it is the vehicle's own category.
    // With 1 and 2 active and the vehicle on inactive 5, the list holds 1 and 2 and `stored` is 5;
    // with the vehicle on 2, `stored` stays empty.
    for (const auto& c : rows) {
        if (c.actif)
            out.categories.push_back({c.id, category_text(c)});
        else
            out.stored = Choice{c.id, category_text(c)};
    }
    return out;
}

std::vector<Choice> open_groups(db::Session& s) {
    std::vector<Choice> out;
    // The inner join leaves out a group whose district row does not exist.
    s.each(
        "SELECT g.id, g.code, q.nom_fr, q.nom_ar FROM \"GROUPES_TRANSPORT\" g "
        "JOIN \"QUARTIERS\" q ON q.id = g.quartier_id WHERE g.statut = 'ACTIF' ORDER BY g.code",
        [&](const db::Statement& st) {
            out.push_back({st.column_int64(0),
                           st.column_text(1) + DASH + i18n::label(st.column_text(2), st.column_text(3))});
        });
    return out;
}

std::vector<Choice> active_circuits(db::Session& s, Id group_id) {
    std::vector<Choice> out;
    s.each(
        "SELECT id, nom FROM \"CIRCUITS_TRANSPORT\" WHERE groupe_transport_id = ? AND actif = 1 ORDER BY id",
        [&](const db::Statement& st) {
            out.push_back({st.column_int64(0), st.column_text(1)});
        },
        group_id);
    return out;
}

CircuitView circuit_view(db::Session& s, Id circuit_id) {
    CircuitView out;
    out.points = transport::circuit_points(s, circuit_id);
    // Inactive trips are dropped here; the kept ones are moved out of the temporary result, in the
    // order it gave them.
    for (auto& t : transport::circuit_trips(s, circuit_id))
        if (t.actif) out.trips.push_back(std::move(t));
    return out;
}

std::vector<PassengerLine> trip_passenger_lines(db::Session& s, Id trip_id) {
    std::vector<PassengerLine> out;
    // Boarding order, as the road sheet: by the point's position (999 without a point), then by
    // family name.
    s.each(
        "SELECT p.id, e.code, e.nom, e.prenom, pt.nom FROM \"PASSAGERS_TRAJETS\" p "
        "JOIN \"INSCRIPTIONS_TRANSPORT\" i ON i.id = p.inscription_transport_id "
        "JOIN \"ELEVES\" e ON e.id = i.eleve_id "
        "LEFT JOIN \"POINTS_RAMASSAGE\" pt ON pt.id = p.point_ramassage_id "
        "WHERE p.trajet_id = ? ORDER BY COALESCE(pt.ordre, 999), e.nom, p.id",
        [&](const db::Statement& st) {
            // The point is the one on the passenger row, not the registration's. The left join
            // keeps a passenger without a point, whose null name becomes an empty text.
            out.push_back({st.column_int64(0), st.column_text(1),
                           st.column_text(2) + QLatin1Char(' ') + st.column_text(3),
                           st.is_null(4) ? QString() : st.column_text(4)});
        },
        trip_id);
    return out;
}

// Each choice carries the registration's id, not the student's, while its text names the student.
std::vector<Choice> group_registrations(db::Session& s, Id group_id) {
    std::vector<Choice> out;
    for (const auto& r : transport::group_passenger_rows(s, group_id))
        out.push_back(
            {r.inscription.id, r.eleve.code + DASH + r.eleve.nom + QLatin1Char(' ') + r.eleve.prenom});
    return out;
}

// The circuit serves only to find its group. An unknown circuit throws before the assignment form
// is read, and a missing group throws inside it.
transport::reads::AssignForm trip_form(db::Session& s, Id circuit_id) {
    const auto circuit = db::get<models::CircuitTransport>(s, circuit_id);
    return transport::reads::assign_form(s, circuit.groupe_transport_id);
}

}  // namespace darsova::services::transport::reads
