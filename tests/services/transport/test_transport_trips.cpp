// Planned trips and their passengers: the days text, dates, the vehicle's seats on boarding and on
// every update, direction and group rules, the pick-up point taken, boarding order, removal and
// the journal; the readers the circuits tab lists.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "support/statement_count.h"
#include "test_transport_trips_fixture.h"

namespace darsova::testing::transport_trips {
namespace {

using models::PassagerTrajet;
using models::TrajetPlanifie;

// Exercises the trip services on a group, a circuit, a driver and an eight-seat vehicle that SetUp
// builds again for each test. Trips are created or updated through save, registrations are put
// aboard with the fixture's board helper, and results are read back from the rows, the journal or
// the list readers. A passenger row ties a registration to a trip, so seats, direction, group and
// pick-up point are checked when boarding, and the seats again when the trip is updated. Refusals
// are identified by key and parameters, mostly followed by a row count to show that nothing was
// written.
class TripTest : public RouteFixture {
  protected:
    // The base fixture is set up first because the helpers called here rely on it, and the group
    // precedes the circuit, which needs its id.
    void SetUp() override {
        RouteFixture::SetUp();
        group_id = group();
        circuit_id = circuit(group_id);
        driver_id = driver();
        vehicle_id = vehicle(8);
    }
    // Without a trip id this creates a trip; with one it updates that trip. The defaults are the
    // shared eight-seat vehicle and no end date.
    TrajetPlanifie save(const QString& days, std::optional<QDate> end = std::nullopt,
                        std::optional<Id> trip_id = std::nullopt, std::optional<Id> vehicle = std::nullopt,
                        const QString& direction = "ALLER") {
        return write([&](db::Session& s) {
            return ts::save_trip(s, actor, circuit_id, driver_id, vehicle.value_or(vehicle_id), direction,
                                 QTime(7, 30), days, QDate(2024, 9, 2), end, trip_id);
        });
    }
    // Keeps the order in which the reader returns the rows, since that order is what the tests
    // compare.
    std::vector<QString> boarding_names(Id trip_id) {
        std::vector<QString> out;
        for (const auto& r : read([&](db::Session& s) { return ts::passenger_rows(s, trip_id); }))
            out.push_back(r.student);
        return out;
    }
    Id group_id = 0, circuit_id = 0, driver_id = 0, vehicle_id = 0;
};

// The days arrive as free text, and the stored form is compared exactly, separators included.
TEST_F(TripTest, DaysAreStoredAscendingOnceAndRefusedOutsideTheWeek) {
    struct Case {
        QString days;
        QString stored;  // empty: refused with "errors.invalid_day"
    };
    // Blank pieces are skipped, so " 2 , ,4" becomes "2,4", but a list with nothing left is
    // refused. Days run from 1 to 7, and one bad piece refuses the whole list: "0,1" is not
    // reduced to "1".
    const std::vector<Case> cases = {
        {"5,1,3,1", "1,3,5"},
        {" 2 , ,4", "2,4"},
        {"7", "7"},
        {"1,2,3,4,5,6", "1,2,3,4,5,6"},
        {"", ""},
        {" , ,", ""},
        {"0,1", ""},
        {"8", ""},
        {"1,x", ""},
        {"1.5", ""},
        {"3-4", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.days.toStdString());
        if (c.stored.isEmpty()) {
            EXPECT_EQ(refusal([&](db::Session& s) {
                          ts::save_trip(s, actor, circuit_id, driver_id, vehicle_id, "ALLER", QTime(7, 0),
                                        c.days, QDate(2024, 9, 2));
                      }).key(),
                      "errors.invalid_day");
        } else {
            EXPECT_EQ(save(c.days).jours, c.stored);
        }
    }
    // Four of the eleven texts are accepted, and the refused ones leave no row.
    EXPECT_EQ(count("TRAJETS_PLANIFIES"), 4);
}

// Most rows also carry faults belonging to later checks, so the key returned tells which check ran
// first.
TEST_F(TripTest, SaveChecksInOrderAndRefusalsChangeNothing) {
    // The last argument makes a driver without a licence, for the driver_no_permit row.
    const Id unlicensed = driver("Bennani", "Ali", false);
    // Second vehicle of the test, hence the code V-02 expected below.
    const Id parked = vehicle(30, "MAINTENANCE");
    const auto bystander = actor_with({"transport.voir"});
    struct Case {
        const char* name;
        std::function<void(db::Session&)> call;
        QString key;
        QString param;  // "name=value" expected among the parameters, or empty
    };
    const QDate start(2024, 9, 2);
    // The permission row is wrong in everything else too: unknown ids, a direction "X" and no
    // days. It still reports the permission, so a person without rights learns nothing about the
    // rest.
    const std::vector<Case> cases = {
        {"permission",
         [&](db::Session& s) { ts::save_trip(s, bystander, 999, 999, 999, "X", QTime(7, 0), "", start); },
         "errors.permission_denied",
         {}},
        {"direction",
         [&](db::Session& s) { ts::save_trip(s, actor, 999, 999, 999, "X", QTime(7, 0), "", start); },
         "errors.invalid_status",
         {}},
        {"circuit",
         [&](db::Session& s) { ts::save_trip(s, actor, 999, 999, 999, "RETOUR", QTime(7, 0), "", start); },
         "errors.not_found", "entity=CIRCUITS_TRANSPORT"},
        {"vehicle",
         [&](db::Session& s) {
             // Vehicle and driver are both unknown; the vehicle is reported, so it is looked up
             // first.
             ts::save_trip(s, actor, circuit_id, 999, 999, "ALLER", QTime(7, 0), "", start);
         },
         "errors.not_found", "entity=VEHICULES"},
        {"vehicle status",
         [&](db::Session& s) {
             // The driver is still unknown here, which places the vehicle's status check before
             // the driver's lookup.
             ts::save_trip(s, actor, circuit_id, 999, parked, "ALLER", QTime(7, 0), "", start);
         },
         "errors.vehicle_not_available", "code=V-02"},
        {"driver",
         [&](db::Session& s) {
             ts::save_trip(s, actor, circuit_id, 999, vehicle_id, "ALLER", QTime(7, 0), "", start);
         },
         "errors.not_found", "entity=CHAUFFEURS"},
        {"licence",
         [&](db::Session& s) {
             // The days are empty as well, so the licence is checked before them.
             ts::save_trip(s, actor, circuit_id, unlicensed, vehicle_id, "ALLER", QTime(7, 0), "", start);
         },
         "errors.driver_no_permit", "name=Bennani Ali"},
        // The fault: an empty time reached the database ("NOT NULL constraint failed").
        {"no time",
         [&](db::Session& s) {
             // The end date is wrong too, but the missing time is reported first.
             ts::save_trip(s, actor, circuit_id, driver_id, vehicle_id, "ALLER", QTime(), "1", start,
                           start.addDays(-1));
         },
         "errors.invalid_time",
         {}},
        {"time out of the day",
         [&](db::Session& s) {
             // Qt builds an invalid QTime from hour 25, so this differs from the empty time above
             // only in how it was made.
             ts::save_trip(s, actor, circuit_id, driver_id, vehicle_id, "ALLER", QTime(25, 0), "1", start);
         },
         "errors.invalid_time",
         {}},
        {"end before start",
         [&](db::Session& s) {
             // The empty days would be refused on their own; the dates are compared before the
             // days are parsed.
             ts::save_trip(s, actor, circuit_id, driver_id, vehicle_id, "ALLER", QTime(7, 0), "", start,
                           start.addDays(-1));
         },
         "errors.dates_order",
         {}},
        {"unknown trip",
         [&](db::Session& s) {
             // Everything else is valid, so the trip to update is the only thing left to refuse.
             ts::save_trip(s, actor, circuit_id, driver_id, vehicle_id, "ALLER", QTime(7, 0), "1", start,
                           std::nullopt, 999);
         },
         "errors.not_found", "entity=TRAJETS_PLANIFIES"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto e = refusal(c.call);
        EXPECT_EQ(e.key(), c.key);
        if (!c.param.isEmpty()) {
            // Splits at the first equals sign and keeps the whole remainder as the value:
            // "name=Bennani Ali" gives "name" and "Bennani Ali".
            const auto [name, value] = std::pair{c.param.section('=', 0, 0), c.param.section('=', 1)};
            EXPECT_EQ(e.param(name).text(), value);
        }
    }
    EXPECT_EQ(count("TRAJETS_PLANIFIES"), 0);
    // A refused save leaves no journal entry either.
    EXPECT_TRUE(actions("TRAJETS_PLANIFIES").empty());

    // An end on the start day is accepted; an update without end makes the trip open-ended and
    // keeps its circuit and active flag.
    const auto t = save("1,3,5", QDate(2024, 9, 2));
    EXPECT_EQ(t.date_fin, QDate(2024, 9, 2));
    const Id other_circuit = circuit(group_id, "Soir");
    const auto u = write([&](db::Session& s) {
        return ts::save_trip(s, actor, other_circuit, driver_id, vehicle_id, "RETOUR", QTime(17, 0), "2",
                             start, std::nullopt, t.id);
    });
    // Read again from the table, so the checks cover what was stored and not just the object
    // returned.
    const auto stored = row<TrajetPlanifie>(t.id);
    EXPECT_EQ(stored.circuit_id, circuit_id);
    EXPECT_FALSE(stored.date_fin.has_value());
    EXPECT_EQ(stored.sens, "RETOUR");
    EXPECT_EQ(stored.heure_depart, QTime(17, 0));
    EXPECT_TRUE(stored.actif);
    EXPECT_EQ(u.jours, "2");
    const auto record = journal("TRAJETS_PLANIFIES").back();
    EXPECT_EQ(record.action, "TRAJET");
    EXPECT_EQ(record.entite_id, QString::number(t.id));
    // The details are compared as text, so the order of the keys and the spacing matter. The ids
    // are written as numbers, without quotes.
    EXPECT_EQ(record.details, QStringLiteral(R"({"sens": "RETOUR", "chauffeur": %1, "vehicule": %2})")
                                  .arg(driver_id)
                                  .arg(vehicle_id));
}

TEST_F(TripTest, SeatsHoldOnBoardingAndOnEveryUpdate) {
    const Id t = save("1,2,3,4,5").id;
    // Fills the eight seats exactly, so that the next passenger is the first one too many.
    for (int i = 0; i < 8; ++i) board(t, rider(group_id, QStringLiteral("Eleve%1").arg(i)));
    const Id ninth = rider(group_id, "Neuvieme");
    const auto full = refusal([&](db::Session& s) { ts::add_passenger(s, actor, t, ninth); });
    EXPECT_EQ(full.key(), "errors.vehicle_capacity_exceeded");
    EXPECT_EQ(full.param("seats").text(), "8");
    EXPECT_EQ(count("PASSAGERS_TRAJETS"), 8);

    // The capacity also holds from the other side: eight people aboard cannot be moved to seven
    // seats.
    const Id seven = vehicle(7);
    const auto smaller = refusal([&](db::Session& s) {
        ts::save_trip(s, actor, circuit_id, driver_id, seven, "ALLER", QTime(7, 0), "1", QDate(2024, 9, 2),
                      std::nullopt, t);
    });
    EXPECT_EQ(smaller.key(), "errors.vehicle_capacity_exceeded");
    EXPECT_EQ(smaller.param("seats").text(), "7");
    // The refused update kept the previous vehicle.
    EXPECT_EQ(row<TrajetPlanifie>(t).vehicule_id, vehicle_id);
    const Id eight = vehicle(8);
    // Eight passengers in eight seats is accepted: the limit is reached, not passed.
    EXPECT_EQ(save("1", std::nullopt, t, eight).vehicule_id, eight);

    // A vehicle that left service refuses the update even when it is not changed.
    vehicle_status(eight, "MAINTENANCE");
    // The vehicle is the one the trip already has and its seats suffice, so its status alone
    // causes the refusal.
    const auto parked = refusal([&](db::Session& s) {
        ts::save_trip(s, actor, circuit_id, driver_id, eight, "ALLER", QTime(7, 0), "1", QDate(2024, 9, 2),
                      std::nullopt, t);
    });
    EXPECT_EQ(parked.key(), "errors.vehicle_not_available");
    EXPECT_EQ(parked.param("code").text(), row<models::Vehicule>(eight).code);
}

TEST_F(TripTest, DirectionAndGroupDecideWhoMayBoard) {
    // One trip in each direction on the same circuit, so that direction is what separates them.
    const Id outward = save("1").id;
    const Id back = save("1", std::nullopt, std::nullopt, std::nullopt, "RETOUR").id;
    struct Case {
        QString type;
        bool on_outward, on_back;
    };
    // A return registration may board both trips, a one-way one just the trip of its own
    // direction.
    const std::vector<Case> cases = {
        {"ALLER_RETOUR", true, true}, {"ALLER", true, false}, {"RETOUR", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type.toStdString());
        const Id reg = rider(group_id, "Type " + c.type, c.type);
        for (const auto& [trip_id, accepted] :
             {std::pair{outward, c.on_outward}, std::pair{back, c.on_back}}) {
            if (accepted)
                EXPECT_NO_THROW(board(trip_id, reg));
            else
                EXPECT_EQ(refusal([&](db::Session& s) { ts::add_passenger(s, actor, trip_id, reg); }).key(),
                          "errors.passenger_wrong_direction");
        }
    }

    // Created directly in the cancelled state. It belongs to the right group, yet boarding answers
    // with the wrong-group key: a registration that is not active is treated as not of the group.
    const Id cancelled = registration(group_id, student("Annule"), "ALLER_RETOUR", std::nullopt, "ANNULEE");
    const Id elsewhere = rider(group("Anassi", ""), "Ailleurs");
    const Id twice = rider(group_id, "Deux");
    // Boarded once here, so that the attempt in the list below is the duplicate.
    board(outward, twice);
    const std::vector<std::pair<Id, QString>> refused = {{cancelled, "errors.passenger_wrong_group"},
                                                         {elsewhere, "errors.passenger_wrong_group"},
                                                         {twice, "errors.passenger_duplicate"}};
    // Counted after the legitimate boardings, so that the comparison covers the three refusals
    // alone.
    const auto rows = count("PASSAGERS_TRAJETS");
    for (const auto& [reg, key] : refused)
        EXPECT_EQ(refusal([&](db::Session& s) { ts::add_passenger(s, actor, outward, reg); }).key(), key);
    EXPECT_EQ(count("PASSAGERS_TRAJETS"), rows);
}

TEST_F(TripTest, ThePointTakenIsTheOneGivenElseTheRegistrations) {
    const Id t = save("1").id;
    const Id mosque = point(circuit_id, "Mosquée");
    const Id closed = point(circuit_id, "Ancien arrêt");
    deactivate(closed);
    // This point belongs to the same group but to another circuit. It is refused below with the
    // wrong-group key, so the check is made on the trip's circuit.
    const Id foreign = point(circuit(group_id, "Soir"), "École");

    const Id own = rider(group_id, "Alaoui", "ALLER_RETOUR", mosque);
    const Id none = rider(group_id, "Bennis");
    const Id given = rider(group_id, "Chraibi", "ALLER_RETOUR", mosque);
    // No point was passed, so the registration's own is copied to the passenger row.
    EXPECT_EQ(row<PassagerTrajet>(board(t, own)).point_ramassage_id, mosque);
    EXPECT_FALSE(row<PassagerTrajet>(board(t, none)).point_ramassage_id.has_value());
    // The point given replaces the registration's mosque stop, and a deactivated one is accepted.
    EXPECT_EQ(row<PassagerTrajet>(board(t, given, closed)).point_ramassage_id, closed);

    const Id late = rider(group_id, "Daoudi");
    EXPECT_EQ(refusal([&](db::Session& s) { ts::add_passenger(s, actor, t, late, foreign); }).key(),
              "errors.point_wrong_group");
    const auto unknown = refusal([&](db::Session& s) { ts::add_passenger(s, actor, t, late, 999); });
    EXPECT_EQ(unknown.param("entity").text(), "POINTS_RAMASSAGE");
    // The latest entry is still the third boarding: the two refusals after it wrote nothing to the
    // journal.
    const auto record = journal("TRAJETS_PLANIFIES").back();
    EXPECT_EQ(record.action, "PASSAGER");
    EXPECT_EQ(record.entite_id, QString::number(t));
    // The entry names the pupil, not the registration that was passed in.
    EXPECT_EQ(record.details,
              QStringLiteral(R"({"eleve_id": %1})").arg(row<models::InscriptionTransport>(given).eleve_id));
}

TEST_F(TripTest, PassengersComeInBoardingOrder) {
    const Id t = save("1").id;
    const Id first = point(circuit_id, "Premier");
    const Id second = point(circuit_id, "Second");
    const Id closed = point(circuit_id, "Fermé");
    deactivate(closed);
    // Put on the trip in an order that is none of the expected ones.
    board(t, rider(group_id, "Zerouali", "ALLER_RETOUR", second));
    board(t, rider(group_id, "Sans point"));
    board(t, rider(group_id, "Moussa", "ALLER_RETOUR", first));
    board(t, rider(group_id, "Ancien", "ALLER_RETOUR", closed));
    board(t, rider(group_id, "Alami", "ALLER_RETOUR", first));
    // Passengers are grouped by point and sorted by family name within it: Alami before Moussa at
    // the first stop. The deactivated point comes ahead of the active ones, and those without a
    // point come last.
    EXPECT_EQ(boarding_names(t), (std::vector<QString>{"Ancien Sara", "Alami Sara", "Moussa Sara",
                                                       "Zerouali Sara", "Sans point Sara"}));
    const auto triples = read([&](db::Session& s) { return ts::trip_passengers(s, t); });
    // Fatal on failure, because the lines below index up to 4.
    ASSERT_EQ(triples.size(), 5u);
    EXPECT_EQ(triples[0].point->id, closed);
    EXPECT_EQ(triples[1].point->id, first);
    EXPECT_FALSE(triples[4].point.has_value());
    // An unknown trip gives an empty list here, not a refusal.
    EXPECT_TRUE(read([&](db::Session& s) { return ts::trip_passengers(s, 999); }).empty());

    // The family name compares as plain text: upper case before lower case.
    const Id u = save("2").id;
    board(u, rider(group_id, "benali", "ALLER_RETOUR", first));
    board(u, rider(group_id, "Zahir", "ALLER_RETOUR", first));
    // "Z" has a lower character code than "b", so Zahir comes first although benali boarded before
    // him. A locale-aware sort would reverse the two.
    EXPECT_EQ(boarding_names(u), (std::vector<QString>{"Zahir Sara", "benali Sara"}));
}

TEST_F(TripTest, RemovalDeletesTheRowAndTheRegistrationMayBoardAgain) {
    const Id t = save("1").id;
    const Id reg = rider(group_id, "Alaoui");
    // This is the id of the passenger row, not of the registration; removal takes the former.
    const Id passenger = board(t, reg);
    write([&](db::Session& s) { ts::remove_passenger(s, actor, passenger); });
    EXPECT_EQ(count("PASSAGERS_TRAJETS"), 0);
    const auto record = journal("TRAJETS_PLANIFIES").back();
    EXPECT_EQ(record.action, "RETRAIT_PASSAGER");
    // The entry is filed under the trip, and its details name the registration, since the
    // passenger row is gone.
    EXPECT_EQ(record.entite_id, QString::number(t));
    EXPECT_EQ(record.details, QStringLiteral(R"({"inscription": %1})").arg(reg));
    // A row left behind would make this a duplicate and be refused.
    EXPECT_NO_THROW(board(t, reg));
    EXPECT_EQ(refusal([&](db::Session& s) { ts::remove_passenger(s, actor, 999); }).param("entity").text(),
              "PASSAGERS_TRAJETS");
}

// The contents of the readers are checked first, then their cost, measured as the number of
// statements run before and after adding rows.
TEST_F(TripTest, ScreenReadersTakeAFixedNumberOfStatements) {
    const Id t = save("1,3").id;
    const Id stop = point(circuit_id, "Mosquée");
    const Id on = rider(group_id, "Alaoui", "ALLER", stop);
    board(t, on);
    // A RETOUR registration, which cannot board this ALLER trip and so must not be offered as a
    // candidate.
    const Id waiting = rider(group_id, "Bennis", "RETOUR");
    const Id candidate = rider(group_id, "Chraibi", "ALLER_RETOUR", stop);
    (void)waiting;
    // Left running in a past year: not offered.
    const Id past = year("2023-2024", QDate(2023, 9, 1), QDate(2024, 6, 30));
    write([&](db::Session& s) {
        s.exec("UPDATE \"INSCRIPTIONS_TRANSPORT\" SET annee_id = ? WHERE id = ?", past,
               rider(group_id, "Ancien"));
    });

    const auto trips = read([&](db::Session& s) { return ts::circuit_trips(s, circuit_id); });
    ASSERT_EQ(trips.size(), 1u);
    EXPECT_EQ(trips[0].driver, "Tazi Omar");
    EXPECT_EQ(trips[0].vehicle, "V-01");
    EXPECT_EQ(trips[0].seats, 8);
    EXPECT_EQ(trips[0].passengers, 1);
    EXPECT_EQ(trips[0].jours, "1,3");

    const auto rows = read([&](db::Session& s) { return ts::passenger_rows(s, t); });
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].point, "Mosquée");
    EXPECT_TRUE(rows[0].point_active);
    const auto candidates = read([&](db::Session& s) { return ts::trip_candidates(s, t); });
    // Four registrations exist and one is offered: Alaoui is aboard, Bennis rides the other
    // direction, and Ancien belongs to a past year.
    ASSERT_EQ(candidates.size(), 1u);
    EXPECT_EQ(candidates[0].inscription_id, candidate);
    EXPECT_EQ(candidates[0].point_id, stop);

    const auto reads = [&] {
        read([&](db::Session& s) {
            ts::circuit_trips(s, circuit_id);
            ts::passenger_rows(s, t);
            ts::trip_candidates(s, t);
        });
    };
    // Baseline with one trip and one passenger.
    const int few = statements_run(reads);
    // Five more passengers make six, still within the eight seats. With a second trip added, a
    // query run per passenger or per trip would raise the count.
    for (int i = 0; i < 5; ++i) board(t, rider(group_id, QStringLiteral("Eleve%1").arg(i), "ALLER", stop));
    save("2");
    EXPECT_EQ(statements_run(reads), few);
}

}  // namespace
}  // namespace darsova::testing::transport_trips
