// Vehicles: codes past two digits, the stored registration number and its uniqueness, the seats
// held against the groups and trips using the vehicle, the status record.
#include "test_transport_fixture.h"

namespace darsova::testing::transport {
namespace {

using TransportVehicles = TransportTest;

// Each case empties both tables, stores old codes, then draws one vehicle and one group. The last
// case tells a numeric maximum from a text one: as text "V-99" sorts after "V-100", so a text
// maximum would give 99 and draw V-100 a second time instead of V-101.
TEST_F(TransportVehicles, CodesFollowTheHighestNumberPastTwoDigits) {
    // Rows written with the codes a long-lived register reaches; the next draws follow the number.
    struct Case {
        const char* what;
        std::vector<QString> stored;
        QString next_vehicle;
        QString next_group;
    };
    const Case cases[] = {
        {"first ones", {}, "V-01", "TR-01"},
        {"after 99", {"99"}, "V-100", "TR-100"},
        {"after 100, whose text sorts below 99", {"99", "100"}, "V-101", "TR-101"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every old group gets a district of its own. The case label is part of the name because
        // the cases share one database and the districts are not cleared between them.
        std::vector<Id> old_districts;
        for (const QString& number : c.stored) old_districts.push_back(district(QString(c.what) + number));
        write([&](db::Session& s) {
            // Codes drawn by the previous case would otherwise count towards this one.
            s.exec("DELETE FROM \"VEHICULES\"");
            s.exec("DELETE FROM \"GROUPES_TRANSPORT\"");
            int n = 0;
            for (const QString& number : c.stored) {
                models::Vehicule v;
                v.code = "V-" + number;
                // The increment here also serves the group below: n is 1 for the first stored
                // number, so n - 1 is the index of its district. Moving this line after the group
                // would break that index.
                v.immatriculation = QStringLiteral("OLD-%1").arg(++n);
                v.places_autorisees = 10;
                db::insert(s, v);
                models::GroupeTransport g;
                g.code = "TR-" + number;
                g.quartier_id = old_districts[n - 1];
                g.capacite_maximale = 10;
                // The old groups are archived, so the expected TR-100 and TR-101 also show that a
                // group out of use still counts in the numbering.
                g.statut = QStringLiteral("ARCHIVE");
                db::insert(s, g);
            }
        });
        EXPECT_EQ(row<models::Vehicule>(vehicle()).code, c.next_vehicle);
        const Id d = district(QStringLiteral("Nouveau %1").arg(c.next_group));
        EXPECT_EQ(row<models::GroupeTransport>(transport_group(d)).code, c.next_group);
    }
}

// The number is normalised before it is compared, so spellings that differ only in case or outer
// spaces are the same vehicle.
TEST_F(TransportVehicles, RegistrationNumberIsStoredTrimmedUpperCaseAndUnique) {
    const Id first = vehicle(20, "  ab-123-c ");
    const auto v = row<models::Vehicule>(first);
    EXPECT_EQ(v.immatriculation, "AB-123-C");
    EXPECT_EQ(v.code, "V-01");
    EXPECT_EQ(v.statut, "ACTIF");

    ts::VehicleData d;
    d.immatriculation = QStringLiteral("Ab-123-c");
    d.places_autorisees = 20;
    const auto e = refusal([&](db::Session& s) { ts::save_vehicle(s, actor, d); });
    EXPECT_EQ(e.key(), "errors.duplicate");
    // The refusal carries the normalised number, not the "Ab-123-c" that was typed.
    EXPECT_EQ(param_texts(e), (std::vector<std::pair<QString, QString>>{{"value", "AB-123-C"}}));
    // Its own number again passes, and the code stays.
    d.observations = QStringLiteral("   ");
    // Passing the identifier makes this a change of the first vehicle. Its own row must not count
    // as a duplicate, though the same data was refused above as a new vehicle.
    const auto saved = write([&](db::Session& s) { return ts::save_vehicle(s, actor, d, first); });
    EXPECT_EQ(saved.code, "V-01");
    // Text made only of spaces is stored as null, not as an empty string.
    EXPECT_FALSE(row<models::Vehicule>(first).observations.has_value());
}

// Two cases break two rules at once, and the key shows which check runs first: a blank number wins
// over zero seats, and a duplicate number wins over an unknown identifier.
TEST_F(TransportVehicles, RefusalsComeInTheirOrderAndChangeNothing) {
    // Needed by the last case, where "x-1" becomes "X-1" and meets this row.
    const Id existing = vehicle(20, "X-1");
    struct Case {
        const char* what;
        std::optional<QString> plate;
        std::optional<long long> seats;
        // Without a value save_vehicle creates a vehicle; with one it changes that vehicle. No
        // vehicle has the identifier 9999.
        std::optional<Id> id;
        QString key;
    };
    const Case cases[] = {
        {"blank number before the seats", QString("   "), 0, std::nullopt, "errors.field_required"},
        {"no number", std::nullopt, 5, std::nullopt, "errors.field_required"},
        {"no seats", QString("Y-1"), std::nullopt, std::nullopt, "errors.capacity_positive"},
        {"zero seats", QString("Y-1"), 0, std::nullopt, "errors.capacity_positive"},
        {"negative seats", QString("Y-1"), -3, std::nullopt, "errors.capacity_positive"},
        {"unknown vehicle", QString("Y-1"), 5, 9999, "errors.not_found"},
        {"number of another", QString("x-1"), 5, 9999, "errors.duplicate"},
    };
    // Taken after the existing vehicle is stored, so any difference at the end comes from a
    // refused call.
    const auto before = tables();
    for (const auto& c : cases) {
        ts::VehicleData d;
        d.immatriculation = c.plate;
        d.places_autorisees = c.seats;
        EXPECT_EQ(refusal([&](db::Session& s) { ts::save_vehicle(s, actor, d, c.id); }).key(), c.key)
            << c.what;
    }
    EXPECT_EQ(tables(), before);
    (void)existing;
}

// The fault: a 300-character number was stored in its 30-character column, and a vehicle could be
// given a million seats that the form never offers.
TEST_F(TransportVehicles, TextsBeyondTheirColumnAndSeatsBeyondTheFormAreRefused) {
    // The last column joins the "field" and "max" parameters of the refusal with a slash. The seat
    // refusals name no field, which reads as "None", and their 100 ties the cases to the value of
    // MAX_SEATS.
    const struct {
        const char* what;
        QString plate, brand;
        long long seats;
        QString key, param;
    } cases[] = {
        {"a long number", QString(300, u'A'), {}, 20, "errors.text_too_long", "immatriculation/30"},
        {"a long brand", "Z-1", QString(51, u'b'), 20, "errors.text_too_long", "marque/50"},
        {"too many seats", "Z-1", {}, ts::MAX_SEATS + 1, "errors.vehicle_seats_too_many", "None/100"},
        {"a million seats", "Z-1", {}, 1'000'000, "errors.vehicle_seats_too_many", "None/100"},
    };
    const auto before = tables();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ts::VehicleData d;
        d.immatriculation = c.plate;
        d.marque = c.brand;
        d.places_autorisees = c.seats;
        const auto e = refusal([&](db::Session& s) { ts::save_vehicle(s, actor, d); });
        EXPECT_EQ(e.key(), c.key);
        EXPECT_EQ(e.param("field").text() + u'/' + e.param("max").text(), c.param);
    }
    EXPECT_EQ(tables(), before);
    // The largest the form offers passes, as do thirty characters.
    const Id v = vehicle(ts::MAX_SEATS, QString(30, u'P'));
    EXPECT_EQ(row<models::Vehicule>(v).immatriculation, QString(30, u'P'));
    // A vehicle recorded with more seats before the bound keeps them, and gets no more.
    write([&](db::Session& s) { s.exec("UPDATE \"VEHICULES\" SET places_autorisees = 150"); });
    // The row was set to 150 directly because save_vehicle refuses that many for a new vehicle.
    // For this one the stored count becomes the limit: 150 passes again, 151 is refused, and the
    // reported maximum is 150, not MAX_SEATS.
    ts::VehicleData d;
    d.immatriculation = QString(30, u'P');
    d.places_autorisees = 150;
    EXPECT_EQ(write([&](db::Session& s) { return ts::save_vehicle(s, actor, d, v); }).places_autorisees, 150);
    d.places_autorisees = 151;
    const auto e = refusal([&](db::Session& s) { ts::save_vehicle(s, actor, d, v); });
    EXPECT_EQ(e.key(), "errors.vehicle_seats_too_many");
    EXPECT_EQ(e.param("max").text(), "150");
}

// The group asks for 20 seats and the trip carries 23 riders, both on one vehicle of 30. The floor
// is the larger demand, not the sum of 43: 22 seats are refused with n = 23, and 23 pass.
TEST_F(TransportVehicles, SeatsCannotFallBelowTheActiveGroupsAndTrips) {
    const Id v = vehicle(30);
    const Id g = transport_group(district_a, 20);
    // The vehicle must be assigned to the group, or the group would have no claim on its seats.
    write(
        [&](db::Session& s) { ts::assign_driver_vehicle(s, actor, g, std::nullopt, v, QDate(2024, 9, 1)); });
    const auto riders = registrations(g, 23);
    const Id t = trip(circuit(g), v, riders);
    // Confirms the count that the limits below rest on.
    EXPECT_EQ(read([&](db::Session& s) { return ts::passenger_count(s, t); }), 23);

    ts::VehicleData d;
    d.immatriculation = row<models::Vehicule>(v).immatriculation;
    d.places_autorisees = 22;
    const auto e = refusal([&](db::Session& s) { ts::save_vehicle(s, actor, d, v); });
    EXPECT_EQ(e.key(), "errors.vehicle_seats_below_use");
    EXPECT_EQ(e.param("n").text(), "23");
    d.places_autorisees = 23;
    write([&](db::Session& s) { ts::save_vehicle(s, actor, d, v); });

    // A closed group and an inactive trip hold no seats.
    write([&](db::Session& s) {
        // Both holds are released before the next save. The trip is only switched off by a direct
        // update; its row stays.
        ts::set_transport_group_status(s, actor, g, "FERME");
        s.exec("UPDATE \"TRAJETS_PLANIFIES\" SET actif = 0");
    });
    d.places_autorisees = 1;
    EXPECT_EQ(write([&](db::Session& s) { return ts::save_vehicle(s, actor, d, v); }).places_autorisees, 1);
    // An unknown trip counts zero passengers rather than being refused.
    EXPECT_EQ(read([&](db::Session& s) { return ts::passenger_count(s, 424242); }), 0);
}

TEST_F(TransportVehicles, StatusChangeIsRecordedEvenWhenUnchanged) {
    const Id v = vehicle();
    // Both the status and the identifier are wrong here, and the status is reported, so it is
    // checked before the vehicle is looked up. "FERME" is accepted for a group above but not for a
    // vehicle.
    EXPECT_EQ(refusal([&](db::Session& s) { ts::set_vehicle_status(s, actor, 9999, "FERME"); }).key(),
              "errors.invalid_status");
    EXPECT_EQ(refusal([&](db::Session& s) { ts::set_vehicle_status(s, actor, 9999, "ACTIF"); }).key(),
              "errors.not_found");
    write([&](db::Session& s) { ts::set_vehicle_status(s, actor, v, "ACTIF"); });
    write([&](db::Session& s) { ts::set_vehicle_status(s, actor, v, "MAINTENANCE"); });
    // Three records are expected: the creation, then the two status changes. The refused calls
    // leave none. The size is asserted before indexing so that a shorter journal ends the test
    // instead of reading past its end.
    const auto records = journal("VEHICULES");
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1].action, "STATUT");
    // Setting the status it already has still writes a record, with equal values before and after.
    EXPECT_EQ(records[1].details.value_or(""), R"({"avant": "ACTIF", "apres": "ACTIF"})");
    EXPECT_EQ(records[2].details.value_or(""), R"({"avant": "ACTIF", "apres": "MAINTENANCE"})");
    EXPECT_EQ(row<models::Vehicule>(v).statut, "MAINTENANCE");

    // The vehicle and the status are both valid here, so the missing right is the only ground for
    // refusal.
    const auto no_right = actor_with({"chauffeurs.voir"});
    EXPECT_EQ(refusal([&](db::Session& s) { ts::set_vehicle_status(s, no_right, v, "ACTIF"); }).key(),
              "errors.permission_denied");
}

}  // namespace
}  // namespace darsova::testing::transport
