/*
 * Builds the rows a planned trip depends on and then creates the trip through the transport
 * services. A test makes a group, a circuit with its points, a vehicle and a driver, passes their
 * ids to trip(), and puts registered riders aboard with board(). Registrations belong to the year
 * made in SetUp, and the clock stands still within it. refusal() runs a call that is expected to
 * fail and returns its business error for checking.
 */
#pragma once
// Transport rows for the circuit, trip and road sheet tests: districts with their group, vehicles
// and registrations stored directly (their own services are tested elsewhere), drivers fit to drive
// through the driver services, and circuits, points and trips through the services under test.
#include <gtest/gtest.h>

#include <QDate>
#include <QString>
#include <QTime>
#include <memory>
#include <optional>
#include <set>

#include "darsova/database/base.h"
#include "darsova/database/models/students.h"
#include "darsova/database/models/transport.h"
#include "darsova/foundation/clock.h"
#include "darsova/services/drivers/drivers.h"
#include "darsova/services/drivers/permits.h"
#include "darsova/services/transport/circuits.h"
#include "darsova/services/transport/trips.h"
#include "test_pedagogy_fixture.h"

namespace darsova::testing::transport_trips {

namespace ts = services::transport;
namespace ds = services::drivers;

inline const std::set<QString> kTransportPermissions = {
    "transport.gerer", "chauffeurs.gerer", "chauffeurs.donnees_sensibles",
    "documents.voir",  "pedagogie.gerer",  "parametres.gerer"};

class RouteFixture : public StructureTest {
  protected:
    void SetUp() override {
        StructureTest::SetUp();
        // Within the school year: a registration of a year that is over rides no more.
        clock_ = std::make_unique<clock::FixedClock>(QDateTime(QDate(2024, 10, 1), QTime(9, 0)));
        actor = actor_with(kTransportPermissions);
        year_id = year();
    }
    // The fixed clock goes first, the reverse of SetUp, so it does not outlast the set-up it was
    // laid over.
    void TearDown() override {
        clock_.reset();
        StructureTest::TearDown();
    }

    // COUNT(*) gives one row even for an empty table, so there is a value to dereference.
    long long count(const char* table) {
        return read([&](db::Session& s) {
            return *s.scalar<long long>(std::string("SELECT COUNT(*) FROM \"") + table + "\"");
        });
    }
    // The catch lies outside write, so the error has already left the write when it is examined.
    // If fn raises no business error, the test is marked failed and a placeholder error comes
    // back.
    template <class Fn>
    darsova::BusinessError refusal(Fn&& fn) {
        return business_error([&] { write([&](db::Session& s) { fn(s); }); });
    }

    // A district and its transport group.
    Id group(const QString& district = "Hay Salam", const QString& district_ar = QStringLiteral("حي السلام"),
             long long capacity = 40) {
        // The district is inserted first because the group needs its id. Codes are padded to two
        // digits: the first group is TR-01.
        return write([&](db::Session& s) {
            models::Quartier q;
            q.nom_fr = district;
            q.nom_ar = district_ar;
            db::insert(s, q);
            models::GroupeTransport g;
            g.code = QStringLiteral("TR-%1").arg(++groups_, 2, 10, QLatin1Char('0'));
            g.quartier_id = q.id;
            g.capacite_maximale = capacity;
            db::insert(s, g);
            return g.id;
        });
    }
    Id vehicle(long long seats = 20, const QString& status = "ACTIF") {
        return write([&](db::Session& s) {
            models::Vehicule v;
            // The counter is raised here and read again for the plate, so the order matters: the
            // first vehicle is V-01 with plate 1001-A-12.
            v.code = QStringLiteral("V-%1").arg(++vehicles_, 2, 10, QLatin1Char('0'));
            v.immatriculation = QStringLiteral("%1-A-12").arg(1000 + vehicles_);
            v.places_autorisees = seats;
            v.statut = status;
            db::insert(s, v);
            return v.id;
        });
    }
    void vehicle_status(Id vehicle_id, const QString& status) {
        // Updates the column directly, without the vehicle service, so a test can change the
        // status of a vehicle that already has trips.
        write([&](db::Session& s) {
            s.exec("UPDATE \"VEHICULES\" SET statut = ? WHERE id = ?", status, vehicle_id);
        });
    }
    // An active driver with a verified licence of category B.
    Id driver(const QString& nom = "Tazi", const QString& prenom = "Omar", bool licensed = true) {
        // The driver is saved first because the permit is attached to its id. With licensed false
        // no permit is stored, which gives a test a driver without a licence. One number serves
        // both papers: CIN1 and P-1.
        return write([&](db::Session& s) {
            ds::DriverData d;
            d.nom = nom;
            d.prenom = prenom;
            d.cin = QStringLiteral("CIN%1").arg(++drivers_);
            d.telephone = QStringLiteral("0611223344");
            const Id id = ds::save_driver(s, actor, d).id;
            if (licensed) {
                ds::PermitData p;
                p.numero = QStringLiteral("P-%1").arg(drivers_);
                // The id is looked up by code instead of being fixed here; the table must already
                // hold category B, since the result is dereferenced.
                p.category_ids = {
                    *s.scalar<long long>("SELECT id FROM \"CATEGORIES_PERMIS\" WHERE code = 'B'")};
                p.issued = QDate(2015, 1, 1);
                p.expires = QDate(2035, 1, 1);
                // Takes the date from the program's clock; the permit's dates, 2015 to 2035, lie
                // well around the fixed day in 2024.
                p.verified_on = clock::today();
                ds::save_permit(s, actor, id, p);
            }
            return id;
        });
    }
    Id student(const QString& nom, const QString& prenom = "Sara", const QString& phone = {}) {
        return write([&](db::Session& s) {
            models::Eleve e;
            e.code = QStringLiteral("E-%1").arg(++students_, 6, 10, QLatin1Char('0'));
            e.nom = nom;
            e.prenom = prenom;
            e.sexe = QStringLiteral("F");
            // An empty phone leaves the field at the model's default instead of storing empty
            // text.
            if (!phone.isEmpty()) e.telephone = phone;
            db::insert(s, e);
            return e.id;
        });
    }
    Id registration(Id group_id, Id eleve_id, const QString& type = "ALLER_RETOUR",
                    std::optional<Id> point_id = std::nullopt, const QString& status = "ACTIVE") {
        // Inserted directly, so a test can store a status or a pickup point without the
        // registration service having its say. The year is the one from SetUp.
        return write([&](db::Session& s) {
            models::InscriptionTransport i;
            i.eleve_id = eleve_id;
            i.annee_id = year_id;
            i.groupe_transport_id = group_id;
            i.point_ramassage_id = point_id;
            i.type_trajet = type;
            i.tarif_mensuel = Money(200);
            i.date_debut = QDate(2024, 9, 1);
            i.statut = status;
            db::insert(s, i);
            return i.id;
        });
    }
    // A student of the group registered under that family name.
    Id rider(Id group_id, const QString& nom, const QString& type = "ALLER_RETOUR",
             std::optional<Id> point_id = std::nullopt) {
        // student() finishes its own write before registration() starts another. Two calls with
        // the same name make two students with different codes.
        return registration(group_id, student(nom), type, point_id);
    }

    Id circuit(Id group_id, const QString& name = "Matin") {
        return write([&](db::Session& s) { return ts::save_circuit(s, actor, group_id, name).id; });
    }
    Id point(Id circuit_id, const QString& name, std::optional<QTime> at = std::nullopt) {
        return write([&](db::Session& s) { return ts::save_point(s, actor, circuit_id, name, at).id; });
    }
    void deactivate(Id point_id) {
        write([&](db::Session& s) { ts::deactivate_point(s, actor, point_id); });
    }
    Id trip(Id circuit_id, Id driver_id, Id vehicle_id, const QString& direction = "ALLER",
            const QString& days = "1,2,3,4,5,6", QTime departure = QTime(7, 30)) {
        // Goes through save_trip, so the service's refusals reach the test as errors. The trip
        // starts on 2 September 2024, before the fixed day, and days is passed as comma-separated
        // text.
        return write([&](db::Session& s) {
            return ts::save_trip(s, actor, circuit_id, driver_id, vehicle_id, direction, departure, days,
                                 QDate(2024, 9, 2))
                .id;
        });
    }
    // Without a point, the service receives an empty optional. The id returned is that of the
    // passenger row, not of the registration.
    Id board(Id trip_id, Id inscription_id, std::optional<Id> point_id = std::nullopt) {
        return write([&](db::Session& s) {
            return ts::add_passenger(s, actor, trip_id, inscription_id, point_id).id;
        });
    }

    Id year_id = 0;

  private:
    // Raised before use, so numbering starts at 1 in each test and the generated codes stay
    // distinct.
    int groups_ = 0, vehicles_ = 0, drivers_ = 0, students_ = 0;
    std::unique_ptr<clock::FixedClock> clock_;
};

}  // namespace darsova::testing::transport_trips
