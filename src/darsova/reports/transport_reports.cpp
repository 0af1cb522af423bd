/*
 * Builds two PDFs about one entity each: the passengers of a transport group and the road sheet of
 * a trip. Both follow the same path: check the permission, read through the transport services,
 * fill a story with a header, an identity table and a main table, then let write_document produce
 * the file and its record. The road sheet has the extra work of matching two separate reads, the
 * circuit's points and the trip's passengers, so that no passenger is dropped when the two
 * disagree.
 */
#include "darsova/reports/transport_reports.h"

#include <QStringList>
#include <map>
#include <set>
#include <vector>

#include "darsova/database/models/transport.h"
#include "darsova/i18n/translation.h"
#include "darsova/i18n/wording.h"
#include "darsova/reports/document_record.h"
#include "darsova/reports/pdf_base.h"
#include "darsova/services/transport/circuits.h"
#include "darsova/services/transport/groups.h"
#include "darsova/services/transport/sheet_reads.h"
#include "darsova/services/transport/trips.h"

namespace darsova::reports::transport_reports {

namespace {

using i18n::tr;
using i18n::Value;
using pdf_base::Row;
namespace m = models;
namespace ts = services::transport;

const QString DASH = QStringLiteral("\u2014");
const QString DOCUMENTS = perm::DOCUMENTS_VOIR;

// An absent or invalid time gives an empty string, hence a blank cell; five past seven in the
// morning prints as "07:05".
QString time_text(const std::optional<QTime>& t) {
    if (!t || !t->isValid()) return {};
    return t->toString(QStringLiteral("HH:mm"));
}

pdf_base::ElementPtr space(double millimetres) {
    return std::make_unique<pdf_base::Spacer>(0, pdf_base::mm(millimetres));
}

// "Lundi, Mercredi, Vendredi": each stored day through "days." + number, in the stored order.
QString days_text(const QString& jours) {
    // Each part is trimmed before its key is made: "1, 3" gives "days.1" and "days.3", where the
    // untrimmed second part would give "days. 3".
    QStringList names;
    for (const QString& d : jours.split(u',')) names << tr("days." + d.trimmed());
    return names.join(i18n::list_separator());
}

QString vehicle_text(const m::Vehicule& v) {
    return v.code + QStringLiteral(" \u2014 ") + v.immatriculation;
}

}  // namespace

QString group_passengers_pdf(db::Session& s, std::int64_t group_id, const QString& path,
                             const services::Actor& actor) {
    actor.require(DOCUMENTS);
    // g and district below are references into this result, so it has to stay alive until the
    // record has taken g.id.
    const auto sheet = ts::reads::passenger_sheet(s, group_id);
    const auto& g = sheet.group;
    const auto& district = sheet.district;
    const QString vehicle = sheet.vehicle ? vehicle_text(*sheet.vehicle) : QString();

    pdf_base::Story story = pdf_base::header_flowables(s, tr("reports.transport_passengers"));
    // A group without a district is shown by its code alone with a blank district cell, and one
    // without a vehicle has a blank vehicle cell.
    story.push_back(pdf_base::kv_table({
        {tr("transport.group"), district ? ts::group_label(g, *district) : g.code},
        {tr("students.district"), district ? i18n::label(district->nom_fr, district->nom_ar) : QString()},
        {tr("transport.driver"), sheet.driver},
        {tr("transport.vehicle"), vehicle},
        {tr("groups.enrolled"), QStringLiteral("%1 / %2").arg(sheet.enrolled).arg(g.capacite_maximale)},
    }));
    story.push_back(space(5));

    std::vector<Row> rows;
    int number = 0;
    for (const auto& p : sheet.passengers)
        rows.push_back({QString::number(++number), p.student, p.phone, p.point});
    // Four cells to match the four headers; the dash stands where the passenger's number would be.
    if (rows.empty()) rows.push_back({DASH, QString(), QString(), QString()});
    story.push_back(pdf_base::data_table(
        {QStringLiteral("#"), tr("nav.students"), tr("students.phone"), tr("transport.pickup_point")}, rows));

    write_document(s, actor, path,
                   [&](const QString& temporary) { pdf_base::build(temporary, std::move(story)); },
                   {QStringLiteral("IMPRESSION"), QStringLiteral("GROUPES_TRANSPORT"), g.id,
                    Json{{"document", "passagers"}}});
    return path;
}

QString roadmap_pdf(db::Session& s, std::int64_t trip_id, const QString& path, const services::Actor& actor) {
    actor.require(DOCUMENTS);
    const auto head = ts::reads::road_sheet_head(s, trip_id);
    // These names refer to the parts of head and are used down to the record, so head must outlive
    // them.
    const auto& [trip, circuit, vehicle, driver, passenger_count] = head;

    pdf_base::Story story = pdf_base::header_flowables(s, tr("reports.roadmap"));
    // The vehicle's authorised places appear twice: with 5 passengers and 8 places, the vehicle
    // line ends in "(8)" and the passenger line reads "5 / 8".
    story.push_back(pdf_base::kv_table({
        {tr("circuits.circuit"), circuit.nom},
        {tr("circuits.direction"), tr("circuits." + trip.sens)},
        {tr("circuits.departure"), time_text(trip.heure_depart)},
        {tr("circuits.days"), days_text(trip.jours)},
        {tr("transport.driver"), driver},
        {tr("transport.vehicle"),
         vehicle_text(vehicle) + QStringLiteral(" (%1)").arg(vehicle.places_autorisees)},
        {tr("circuits.passengers"),
         QStringLiteral("%1 / %2").arg(passenger_count).arg(vehicle.places_autorisees)},
    }));
    story.push_back(space(5));

    const auto route = ts::circuit_points(s, circuit.id);
    // Identifiers of the points that will get a row of their own. A passenger is filed under a
    // point only if it is in this set; otherwise the name would go to a row that is never printed.
    std::set<std::int64_t> on_route;
    for (const auto& p : route) on_route.insert(p.id);
    // The passengers as the trip dialog lists them, each named.
    const auto passengers = ts::passenger_rows(s, trip.id);

    std::map<std::int64_t, QStringList> at_point;
    // Every passenger the route rows do not show: no point, a point since deactivated, or a point
    // of another circuit taken from the registration. The driver must still see them.
    QStringList off_route;
    // With points 4 and 7 on the route, a passenger at 7 is listed in that point's row. One at
    // point 9 goes to off_route with the point's name, and one with neither a route point nor a
    // point name goes there by name alone.
    for (const auto& p : passengers) {
        if (p.point_id && on_route.count(*p.point_id))
            at_point[*p.point_id] << p.student;
        else if (!p.point.isEmpty())
            off_route << tr("circuits.student_at_point", {{"name", p.student}, {"point", p.point}});
        else
            off_route << p.student;
    }
    std::vector<Row> rows;
    // The lookup with [] adds an empty list for a point where nobody gets on, so that stop still
    // has its row, with a blank student cell.
    for (const auto& p : route)
        rows.push_back({QString::number(p.ordre), p.nom, time_text(p.heure_passage),
                        at_point[p.id].join(i18n::list_separator())});
    if (!off_route.isEmpty())
        rows.push_back({DASH, tr("circuits.no_point"), QString(), off_route.join(i18n::list_separator())});
    // Reached when the circuit has no points and the trip has no passengers: passengers alone
    // would already have made the off-route row.
    if (rows.empty()) rows.push_back({DASH, QString(), QString(), QString()});
    story.push_back(pdf_base::data_table(
        {QStringLiteral("#"), tr("circuits.point"), tr("circuits.time"), tr("nav.students")}, rows));
    story.push_back(space(12));
    story.push_back(std::make_unique<pdf_base::Paragraph>(pdf_base::esc(tr("reports.driver_signature")),
                                                          pdf_base::styles().normal));

    // The story is moved away when the file is drawn, so everything to be printed must be added
    // before this call.
    write_document(s, actor, path,
                   [&](const QString& temporary) { pdf_base::build(temporary, std::move(story)); },
                   {QStringLiteral("IMPRESSION"), QStringLiteral("TRAJETS_PLANIFIES"), trip.id,
                    Json{{"document", "feuille_de_route"}}});
    return path;
}

}  // namespace darsova::reports::transport_reports
