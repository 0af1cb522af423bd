/*
 * Plans the trips of a circuit and seats students on them. The writers follow one pattern:
 * permission first, then the refusals, then one write and one audit entry, with no commit, so a
 * caller's transaction must surround them. A passenger row links a trip to a transport
 * registration, and the student is reached through that registration. The seat limit is held from
 * both sides: save_trip compares a changed vehicle with the passengers already aboard, and
 * add_passenger looks for a free seat. passenger_rows builds on the order set by trip_passengers,
 * while trip_candidates repeats in SQL several of the conditions add_passenger tests.
 */
#include "darsova/services/transport/trips.h"

#include <QStringList>
#include <algorithm>
#include <map>
#include <set>

#include "darsova/database/base.h"
#include "darsova/database/models/students.h"
#include "darsova/database/stored_codes.h"
#include "darsova/foundation/errors.h"
#include "darsova/foundation/json.h"
#include "darsova/services/common.h"
#include "darsova/services/drivers/permits.h"
#include "darsova/services/security/audit_journal.h"
#include "darsova/services/transport/registrations.h"
#include "darsova/services/transport/vehicles.h"

namespace darsova::services::transport {

using models::InscriptionTransport;
using models::PassagerTrajet;
using models::PointRamassage;
using models::TrajetPlanifie;
using security::audit;

namespace {

const QString kManage = perm::TRANSPORT_GERER;
// Named in the audit entries of passengers too, together with the trip's identifier, so a trip's
// changes and its boardings are found under the same key.
const QString kTrips = QStringLiteral("TRAJETS_PLANIFIES");
// Where a passenger without point sorts: after the points of any real route.
constexpr std::int64_t kNoPointOrder = 999;

BusinessError capacity_exceeded(std::int64_t seats) {
    return BusinessError(QStringLiteral("errors.vehicle_capacity_exceeded"),
                         {{QStringLiteral("seats"), static_cast<long long>(seats)}});
}

// The parameter does not hide the namespace of the same name, because a name before "::" is looked
// up only among namespaces and types. An "ALLER_RETOUR" registration fits both directions; an
// "ALLER" one is refused on a "RETOUR" trip. The WHERE clause of trip_candidates states the same
// rule and has to change with this one.
bool rides(const QString& trip_type, const QString& direction) {
    return trip_type == trip_type::ALLER_RETOUR || trip_type == direction;
}

}  // namespace

// The set both sorts and drops repeats, so "5, 1,,3,1" becomes "1,3,5". One bad item refuses the
// whole text: "1,8" does not fall back to "1".
QString normalize_days(const QString& days) {
    std::set<int> found;
    for (const QString& item : days.split(u',')) {
        const QString t = item.trimmed();
        if (t.isEmpty()) continue;
        bool ok = false;
        const int d = t.toInt(&ok);
        // An item that is not a whole number cannot name a day: refused like a day out of range.
        if (!ok || d < 1 || d > 7) throw BusinessError(QStringLiteral("errors.invalid_day"));
        found.insert(d);
    }
    // Reached with nothing found for an empty text or one made only of commas and blanks, such as
    // " , ".
    if (found.empty()) throw BusinessError(QStringLiteral("errors.invalid_day"));
    QStringList parts;
    for (const int d : found) parts << QString::number(d);
    return parts.join(u',');
}

TrajetPlanifie save_trip(db::Session& s, const Actor& actor, Id circuit_id, Id driver_id, Id vehicle_id,
                         const QString& direction, const QTime& departure, const QString& days,
                         const QDate& start, std::optional<QDate> end, std::optional<Id> trip_id) {
    actor.require(kManage);
    if (!is_one_of(TRIP_DIRECTIONS, direction)) throw BusinessError(QStringLiteral("errors.invalid_status"));
    // Read only for its refusal of an unknown circuit; the result is not needed. This holds on an
    // update too, although the trip then keeps the circuit it was created with.
    db::get<models::CircuitTransport>(s, circuit_id);
    const auto vehicle = db::get<models::Vehicule>(s, vehicle_id);
    if (vehicle.statut != status::ACTIF)
        throw BusinessError(QStringLiteral("errors.vehicle_not_available"),
                            {{QStringLiteral("code"), vehicle.code}});
    drivers::check_driver_for_vehicle(s, driver_id, vehicle, start);
    // An empty date field must not reach the required first day.
    common::require_date(start);
    // Nor an empty or unreadable time the required departure.
    if (!departure.isValid()) throw BusinessError(QStringLiteral("errors.invalid_time"));
    // Equal dates pass, which gives a trip limited to one day. An end that is present but invalid
    // is not compared here and is stored further down as no end at all.
    if (end && end->isValid() && *end < start) throw BusinessError(QStringLiteral("errors.dates_order"));
    const QString jours = normalize_days(days);

    TrajetPlanifie t;
    // The stored trip is read whole, so the circuit and the active flag, which are set only for a
    // new trip, survive the update. The seat test uses ">" because nobody is being added: 20
    // passengers fit a vehicle of 20 seats, 21 do not.
    if (trip_id) {
        t = db::get<TrajetPlanifie>(s, *trip_id);
        if (passenger_count(s, t.id) > vehicle.places_autorisees)
            throw capacity_exceeded(vehicle.places_autorisees);
    } else {
        t.circuit_id = circuit_id;
        t.actif = true;
    }
    t.chauffeur_id = driver_id;
    t.vehicule_id = vehicle_id;
    t.sens = direction;
    t.heure_depart = departure;
    t.jours = jours;
    t.date_debut = start;
    t.date_fin = (end && end->isValid()) ? end : std::nullopt;
    if (trip_id)
        db::update(s, t);
    else
        db::insert(s, t);
    // Comes after the write because a new trip has no identifier to record until it is inserted.
    audit(s, actor, QStringLiteral("TRAJET"), kTrips, t.id,
          Json{{"sens", direction}, {"chauffeur", driver_id}, {"vehicule", vehicle_id}});
    return t;
}

PassagerTrajet add_passenger(db::Session& s, const Actor& actor, Id trip_id, Id inscription_id,
                             std::optional<Id> point_id) {
    actor.require(kManage);
    const auto trip = db::get<TrajetPlanifie>(s, trip_id);
    // A year's end that passed unnoticed is handed over first: next year's registration then
    // boards where this year's no longer rides.
    end_past_registrations(s, &actor, db::get<InscriptionTransport>(s, inscription_id).eleve_id);
    // Read again after the call above, which may have changed this registration's status; the
    // earlier copy served only to find the student. The tests that follow must use this fresh one.
    const auto reg = db::get<InscriptionTransport>(s, inscription_id);
    const auto circuit = db::get<models::CircuitTransport>(s, trip.circuit_id);
    if (reg.statut != QLatin1String(REGISTRATION_ACTIVE) ||
        reg.groupe_transport_id != circuit.groupe_transport_id)
        throw BusinessError(QStringLiteral("errors.passenger_wrong_group"));
    if (!rides(reg.type_trajet, trip.sens))
        throw BusinessError(QStringLiteral("errors.passenger_wrong_direction"));
    // The student once: this year's registration rides while next year's waits beside it.
    if (s.scalar<long long>(
            "SELECT 1 FROM \"PASSAGERS_TRAJETS\" p JOIN \"INSCRIPTIONS_TRANSPORT\" i ON i.id = "
            "p.inscription_transport_id WHERE p.trajet_id = ? AND i.eleve_id = ?",
            trip.id, reg.eleve_id))
        throw BusinessError(QStringLiteral("errors.passenger_duplicate"));
    // The seats come from the trip's present vehicle, not from a figure stored on the trip. The
    // test is ">=" because one more person is boarding: with 20 seats, the 20th passenger finds 19
    // rows and passes, the 21st finds 20 and is refused.
    const auto vehicle = db::get<models::Vehicule>(s, trip.vehicule_id);
    if (passenger_count(s, trip.id) >= vehicle.places_autorisees)
        throw capacity_exceeded(vehicle.places_autorisees);
    if (point_id) {
        const auto point = db::get<PointRamassage>(s, *point_id);
        if (point.circuit_id != trip.circuit_id)
            throw BusinessError(QStringLiteral("errors.point_wrong_group"));
    }

    PassagerTrajet p;
    p.trajet_id = trip.id;
    p.inscription_transport_id = reg.id;
    // The point is written on the passenger row itself, and the lists read it from there. Changing
    // the registration's own point later therefore does not move a passenger already on the trip.
    p.point_ramassage_id = point_id ? point_id : reg.point_ramassage_id;
    db::insert(s, p);
    audit(s, actor, QStringLiteral("PASSAGER"), kTrips, trip.id, Json{{"eleve_id", reg.eleve_id}});
    return p;
}

void remove_passenger(db::Session& s, const Actor& actor, Id passenger_id) {
    actor.require(kManage);
    // The row is read before it goes, because the audit entry needs its trip and its registration.
    const auto p = db::get<PassagerTrajet>(s, passenger_id);
    audit(s, actor, QStringLiteral("RETRAIT_PASSAGER"), kTrips, p.trajet_id,
          Json{{"inscription", p.inscription_transport_id}});
    db::remove(s, p);
}

std::vector<TripPassenger> trip_passengers(db::Session& s, Id trip_id) {
    auto rows = db::select<PassagerTrajet>(s, "WHERE trajet_id = ? ORDER BY id", trip_id);
    // Identifiers are gathered first so that registrations, points and students are each fetched
    // in one batch instead of once per passenger.
    std::vector<Id> reg_ids, point_ids;
    for (const auto& r : rows) {
        reg_ids.push_back(r.inscription_transport_id);
        if (r.point_ramassage_id) point_ids.push_back(*r.point_ramassage_id);
    }
    auto regs = db::select_by_ids<InscriptionTransport>(s, reg_ids);
    auto points = db::select_by_ids<PointRamassage>(s, point_ids);
    std::vector<Id> student_ids;
    for (const auto& [id, r] : regs) student_ids.push_back(r.eleve_id);
    std::map<Id, QString> family;
    for (const auto& [id, e] : db::select_by_ids<models::Eleve>(s, student_ids)) family.emplace(id, e.nom);

    // Carries the two sort keys beside the passenger so that the comparison needs no lookups; they
    // are dropped when the result is copied out.
    struct Keyed {
        TripPassenger p;
        std::int64_t ordre;
        QString nom;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(rows.size());
    for (auto& r : rows) {
        // The registration must be looked up before r is moved from on the next line; after that
        // the row is reached through k.p.passenger. at() throws if the registration is not in the
        // batch, whereas a point that is not found leaves the passenger listed without one, at the
        // order of kNoPointOrder.
        InscriptionTransport reg = regs.at(r.inscription_transport_id);
        Keyed k{{std::move(r), std::move(reg), std::nullopt}, kNoPointOrder, {}};
        if (k.p.passenger.point_ramassage_id) {
            const auto it = points.find(*k.p.passenger.point_ramassage_id);
            if (it != points.end()) {
                k.p.point = it->second;
                k.ordre = it->second.ordre;
            }
        }
        // A student who is not found keeps an empty name, which sorts ahead of the others at the
        // same point.
        if (const auto it = family.find(k.p.inscription.eleve_id); it != family.end()) k.nom = it->second;
        keyed.push_back(std::move(k));
    }
    // Stable on the row order read (by identifier): students sharing a family name at one point
    // stay in the order they were put on the trip.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.ordre != b.ordre) return a.ordre < b.ordre;
        // Compares character codes, not the rules of a language: "Z" comes before "a", and "É"
        // after "Z".
        return QString::compare(a.nom, b.nom, Qt::CaseSensitive) < 0;
    });
    std::vector<TripPassenger> out;
    out.reserve(keyed.size());
    for (auto& k : keyed) out.push_back(std::move(k.p));
    return out;
}

// Inactive trips are listed too, with their flag. The left joins keep a trip whose driver or
// vehicle row is not found, and COALESCE then supplies an empty text or 0 seats. The passenger
// count is a subquery, so a trip without passengers still gives a row, with 0.
std::vector<TripRow> circuit_trips(db::Session& s, Id circuit_id) {
    std::vector<TripRow> out;
    s.each(
        "SELECT t.id, t.sens, t.jours, t.heure_depart, t.date_debut, t.date_fin, t.actif, t.chauffeur_id, "
        "COALESCE(c.nom || ' ' || c.prenom, ''), t.vehicule_id, COALESCE(v.code, ''), "
        "COALESCE(v.places_autorisees, 0), "
        "(SELECT COUNT(*) FROM \"PASSAGERS_TRAJETS\" p WHERE p.trajet_id = t.id) "
        "FROM \"TRAJETS_PLANIFIES\" t LEFT JOIN \"CHAUFFEURS\" c ON c.id = t.chauffeur_id "
        "LEFT JOIN \"VEHICULES\" v ON v.id = t.vehicule_id "
        "WHERE t.circuit_id = ? ORDER BY t.sens, t.heure_depart, t.id",
        [&](const db::Statement& st) {
            // The numbers are positions in the SELECT list above, counted from 0: a column
            // inserted there shifts all those after it.
            TripRow r;
            r.id = st.get<long long>(0);
            r.sens = st.get<QString>(1);
            r.jours = st.get<QString>(2);
            r.heure_depart = st.get<QTime>(3);
            r.date_debut = st.get<QDate>(4);
            r.date_fin = st.get<std::optional<QDate>>(5);
            r.actif = st.get<bool>(6);
            r.chauffeur_id = st.get<long long>(7);
            r.driver = st.get<QString>(8);
            r.vehicule_id = st.get<long long>(9);
            r.vehicle = st.get<QString>(10);
            r.seats = st.get<long long>(11);
            r.passengers = st.get<long long>(12);
            out.push_back(std::move(r));
        },
        circuit_id);
    return out;
}

std::vector<TripPassengerRow> passenger_rows(db::Session& s, Id trip_id) {
    const auto passengers = trip_passengers(s, trip_id);
    std::vector<Id> student_ids;
    for (const auto& p : passengers) student_ids.push_back(p.inscription.eleve_id);
    // trip_passengers keeps the family name only for sorting, so the students are read again here
    // for their full names.
    const auto students = db::select_by_ids<models::Eleve>(s, student_ids);
    std::vector<TripPassengerRow> out;
    out.reserve(passengers.size());
    for (const auto& p : passengers) {
        TripPassengerRow r;
        r.id = p.passenger.id;
        r.inscription_id = p.inscription.id;
        r.eleve_id = p.inscription.eleve_id;
        if (const auto it = students.find(r.eleve_id); it != students.end())
            r.student = it->second.nom_complet();
        r.type_trajet = p.inscription.type_trajet;
        r.point_id = p.passenger.point_ramassage_id;
        // A deactivated point still gives its name, with point_active false, so the two cases can
        // be told apart on screen.
        if (p.point) {
            r.point = p.point->nom;
            r.point_active = p.point->actif;
        }
        out.push_back(std::move(r));
    }
    return out;
}

// Free seats are not considered, so a full trip still has candidates and add_passenger makes the
// refusal. An unknown trip gives an empty list.
std::vector<Candidate> trip_candidates(db::Session& s, Id trip_id) {
    std::vector<Candidate> out;
    // A registration left running in a past year is not offered: lists are taken in one year.
    const std::optional<Id> year = registration_year(s, std::nullopt);
    s.each(
        "SELECT i.id, i.eleve_id, e.nom || ' ' || e.prenom, i.type_trajet, i.point_ramassage_id "
        "FROM \"TRAJETS_PLANIFIES\" t JOIN \"CIRCUITS_TRANSPORT\" c ON c.id = t.circuit_id "
        "JOIN \"INSCRIPTIONS_TRANSPORT\" i ON i.groupe_transport_id = c.groupe_transport_id "
        "JOIN \"ELEVES\" e ON e.id = i.eleve_id "
        "WHERE t.id = ?1 AND i.statut = ?2 AND (i.type_trajet = 'ALLER_RETOUR' OR i.type_trajet = t.sens) "
        "AND NOT EXISTS (SELECT 1 FROM \"PASSAGERS_TRAJETS\" p JOIN \"INSCRIPTIONS_TRANSPORT\" pi ON pi.id = "
        "p.inscription_transport_id WHERE p.trajet_id = t.id AND pi.eleve_id = i.eleve_id) AND (?3 IS NULL "
        "OR i.annee_id = ?3) "
        "ORDER BY e.nom, e.prenom, i.id",
        [&](const db::Statement& st) {
            // The parameters are numbered because the year appears twice in the query but is bound
            // once; without a year, its condition lets registrations of any year through. The NOT
            // EXISTS test goes by student, as in add_passenger, so a second registration of
            // someone already aboard is left out.
            Candidate c;
            c.inscription_id = st.get<long long>(0);
            c.eleve_id = st.get<long long>(1);
            c.student = st.get<QString>(2);
            c.type_trajet = st.get<QString>(3);
            c.point_id = st.get<std::optional<long long>>(4);
            out.push_back(std::move(c));
        },
        trip_id, QString::fromLatin1(REGISTRATION_ACTIVE), year);
    return out;
}

}  // namespace darsova::services::transport
