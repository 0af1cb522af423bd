// The road sheet of a full trip on a generated centre, linked into darsova_bench_pages:
// - roadmap_pdf_full_trip: the road sheet of a trip whose vehicle's every seat is taken (40
//   passengers over a route of 12 points, some at a deactivated point or without point), built,
//   journalled and committed (its file put in place);
// - roadmap_pdf_full_trip_floor: the same texts drawn with raw QPdfWriter (one drawText each, fixed
//   columns, the texts read beforehand): what any PDF of them costs at least.
// The trip is built once, in this process's own copy of the centre: a transport group in a district,
// a 40-seat vehicle and registrations stored directly (the document only reads them), then the
// circuit, its points, the trip and its passengers through the transport services.
#include <benchmark/benchmark.h>

#include <QPainter>
#include <QPdfWriter>
#include <QStringList>
#include <QTemporaryDir>
#include <stdexcept>
#include <vector>

#include "centre_fixture.h"
#include "darsova/database/base.h"
#include "darsova/database/engine.h"
#include "darsova/database/models/transport.h"
#include "darsova/foundation/clock.h"
#include "darsova/i18n/translation.h"
#include "darsova/reports/pdf_base.h"
#include "darsova/reports/transport_reports.h"
#include "darsova/services/drivers/drivers.h"
#include "darsova/services/drivers/permits.h"
#include "darsova/services/transport/circuits.h"
#include "darsova/services/transport/trips.h"

namespace darsova::bench {

namespace {

namespace pdf = reports::pdf_base;
namespace ts = services::transport;
namespace ds = services::drivers;

constexpr int kSeats = 40;
constexpr int kPoints = 12;

QTemporaryDir& out_dir() {
    static QTemporaryDir dir;
    return dir;
}

// The full trip, made on first use.
Id full_trip() {
    static const Id trip = db::session_scope(db::Write, [](db::Session& s) {
        const auto& actor = centre().actor;
        const auto district = s.scalar<long long>("SELECT id FROM \"QUARTIERS\" ORDER BY id LIMIT 1");
        if (!district) throw std::runtime_error("the centre has no district");
        models::GroupeTransport g;
        g.code = QStringLiteral("TR-BENCH");
        g.quartier_id = *district;
        g.capacite_maximale = 60;
        db::insert(s, g);
        models::Vehicule v;
        v.code = QStringLiteral("V-BENCH");
        v.immatriculation = QStringLiteral("BENCH-40");
        v.places_autorisees = kSeats;
        db::insert(s, v);

        ds::DriverData d;
        d.nom = QStringLiteral("Benchmark");
        d.prenom = QStringLiteral("Chauffeur");
        d.cin = QStringLiteral("BENCH0001");
        d.telephone = QStringLiteral("0600000000");
        const Id driver = ds::save_driver(s, actor, d).id;
        ds::PermitData p;
        p.numero = QStringLiteral("BENCH-P");
        p.category_ids = {*s.scalar<long long>("SELECT id FROM \"CATEGORIES_PERMIS\" WHERE code = 'B'")};
        p.issued = QDate(2015, 1, 1);
        p.expires = clock::today().addYears(5);
        p.verified_on = clock::today();
        ds::save_permit(s, actor, driver, p);

        const Id circuit = ts::save_circuit(s, actor, g.id, QStringLiteral("Circuit du matin")).id;
        std::vector<Id> points;
        for (int i = 0; i < kPoints; ++i)
            points.push_back(ts::save_point(s, actor, circuit, QStringLiteral("Arrêt %1").arg(i + 1),
                                            QTime(7, 0).addSecs(i * 240))
                                 .id);
        ts::deactivate_point(s, actor, points[3]);
        const Id trip_id =
            ts::save_trip(s, actor, circuit, driver, v.id, QStringLiteral("ALLER"), QTime(7, 0),
                          QStringLiteral("1,2,3,4,5,6"), clock::today().addDays(-30))
                .id;
        const auto& students = centre().student_ids;
        if (students.size() < static_cast<std::size_t>(kSeats)) throw std::runtime_error("too few students");
        for (int i = 0; i < kSeats; ++i) {
            models::InscriptionTransport r;
            r.eleve_id = students[static_cast<std::size_t>(i) * (students.size() / kSeats)];
            r.annee_id = centre().year_id;
            r.groupe_transport_id = g.id;
            r.tarif_mensuel = Money(250);
            r.date_debut = clock::today().addDays(-30);
            r.exception_autorisee = true;  // whatever the student's other registrations
            db::insert(s, r);
            // Most at the route's points, a few at the deactivated one, the last two without point.
            const std::optional<Id> at =
                i >= kSeats - 2 ? std::nullopt
                                : std::optional<Id>(points[static_cast<std::size_t>(i % kPoints)]);
            ts::add_passenger(s, actor, trip_id, r.id, at);
        }
        return trip_id;
    });
    return trip;
}

void BM_RoadmapFullTrip(benchmark::State& state) {
    const Id trip = full_trip();
    const QString path = out_dir().filePath(QStringLiteral("feuille_de_route.pdf"));
    for (auto _ : state)
        db::session_scope(db::Write, [&](db::Session& s) {
            reports::transport_reports::roadmap_pdf(s, trip, path, centre().actor);
        });
    state.SetLabel("road sheet of a full trip (40 seats taken, 12 points), journalled and committed");
    state.counters["floor_limit"] = 3;
    state.counters["no_growth"] = 1;  // one trip, whatever the centre's size
}

// The road sheet's texts, read beforehand, drawn top to bottom at fixed widths.
void BM_RoadmapFullTripFloor(benchmark::State& state) {
    const Id trip = full_trip();
    std::vector<QStringList> lines;
    db::session_scope(db::Read, [&](db::Session& s) {
        const auto t = db::get<models::TrajetPlanifie>(s, trip);
        const auto v = db::get<models::Vehicule>(s, t.vehicule_id);
        QStringList day_names;
        for (const QString& d : t.jours.split(u',')) day_names << i18n::tr("days." + d);
        const QString days = day_names.join(QStringLiteral(", "));
        lines = {{i18n::tr("circuits.circuit"), db::get<models::CircuitTransport>(s, t.circuit_id).nom},
                 {i18n::tr("circuits.direction"), i18n::tr("circuits." + t.sens)},
                 {i18n::tr("circuits.departure"), t.heure_depart.toString(QStringLiteral("HH:mm"))},
                 {i18n::tr("circuits.days"), days},
                 {i18n::tr("transport.driver"), db::get<models::Chauffeur>(s, t.chauffeur_id).nom_complet()},
                 {i18n::tr("transport.vehicle"), v.code + QStringLiteral(" \u2014 ") + v.immatriculation},
                 {i18n::tr("circuits.passengers"), QString::number(kSeats)},
                 {QStringLiteral("#"), i18n::tr("circuits.point"), i18n::tr("circuits.time"),
                  i18n::tr("nav.students")}};
        const auto rows = ts::passenger_rows(s, trip);
        for (const auto& p : ts::circuit_points(s, t.circuit_id)) {
            QStringList names;
            for (const auto& r : rows)
                if (r.point_id == p.id) names << r.student;
            lines.push_back({QString::number(p.ordre), p.nom,
                             p.heure_passage->toString(QStringLiteral("HH:mm")),
                             names.join(QStringLiteral(", "))});
        }
        QStringList off;
        for (const auto& r : rows)
            if (!r.point_active) off << r.student;
        lines.push_back({QStringLiteral("\u2014"), i18n::tr("circuits.no_point"), QString(), off.join(", ")});
        lines.push_back({i18n::tr("reports.driver_signature")});
    });
    const QString path = out_dir().filePath(QStringLiteral("feuille_de_route_floor.pdf"));
    pdf::register_fonts();
    const QFont font = pdf::document_font(pdf::FONT(), pdf::CELL_PT);
    const QFont bold = pdf::document_font(pdf::FONT_BOLD(), pdf::CELL_PT);
    const QString title = i18n::tr("reports.roadmap");
    for (auto _ : state) {
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(72);
        QPainter p(&writer);
        const double left = pdf::mm(10), row_h = 14, bottom = pdf::mm(287);
        p.setFont(bold);
        p.drawText(QRectF(left, pdf::mm(10), pdf::mm(190), row_h), Qt::AlignCenter, title);
        p.setFont(font);
        double y = pdf::mm(10) + row_h;
        for (const auto& cells : lines) {
            // A route row's students cell holds many names: room for them to wrap.
            const double h = cells.size() == 4 ? 3 * row_h : row_h;
            if (y + h > bottom) {
                writer.newPage();
                y = pdf::mm(10);
            }
            const double width = pdf::mm(190) / std::max<qsizetype>(1, cells.size());
            for (qsizetype c = 0; c < cells.size(); ++c)
                p.drawText(QRectF(left + c * width, y, width, h), Qt::AlignCenter | Qt::TextWordWrap,
                           cells[c]);
            y += h;
        }
    }
    state.counters["lines"] = static_cast<double>(lines.size());
}

}  // namespace

BENCHMARK(BM_RoadmapFullTrip)
    ->Name("roadmap_pdf_full_trip")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->Iterations(10);
BENCHMARK(BM_RoadmapFullTripFloor)
    ->Name("roadmap_pdf_full_trip_floor")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->Iterations(10);

}  // namespace darsova::bench
