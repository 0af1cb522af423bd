// The printed transport sheets' readers: a group's passenger list with its head and each
// passenger's pick-up point (a deactivated one too), read in the same number of statements
// whatever the passengers; a road sheet's head.
#include <gtest/gtest.h>

#include "darsova/services/transport/sheet_reads.h"
#include "support/statement_count.h"
#include "test_transport_fixture.h"

namespace darsova::testing::transport {
namespace {

namespace ts_reads = services::transport::reads;

class SheetReadsTest : public TransportTest {
  protected:
    void SetUp() override {
        TransportTest::SetUp();
        group_id = transport_group(district_a);
        stop = point(circuit(group_id), 1);
    }
    // A student of the district riding the group from `point_id`.
    void passenger(const QString& nom, std::optional<Id> point_id = std::nullopt) {
        ts::EnrollOptions o;
        o.pickup_point_id = point_id;
        enroll(pupil(district_a, nom), group_id, o);
    }
    ts_reads::PassengerSheet sheet() {
        return read([&](db::Session& s) { return ts_reads::passenger_sheet(s, group_id); });
    }
    Id group_id = 0, stop = 0;
};

TEST_F(SheetReadsTest, ThePassengerSheetNamesEachPassengerByNameWithHisPoint) {
    passenger("Zaki", stop);
    passenger("Amrani");
    write([&](db::Session& s) {  // a point deactivated since: the student still boards there
        auto p = db::get<models::PointRamassage>(s, stop);
        p.actif = false;
        db::update(s, p);
    });
    const auto got = sheet();
    EXPECT_EQ(got.group.id, group_id);
    ASSERT_TRUE(got.district);
    EXPECT_EQ(got.district->id, district_a);
    EXPECT_EQ(got.enrolled, 2);
    ASSERT_EQ(got.passengers.size(), 2u);
    EXPECT_TRUE(got.passengers[0].student.startsWith("Amrani"));
    EXPECT_EQ(got.passengers[0].point, QString());
    EXPECT_TRUE(got.passengers[1].student.startsWith("Zaki"));
    EXPECT_EQ(got.passengers[1].point, "Point 1");
    EXPECT_THROW(read([&](db::Session& s) { return ts_reads::passenger_sheet(s, group_id + 100); }),
                 NotFound);
}

// The fault: each passenger's point read on its own.
TEST_F(SheetReadsTest, ThePassengerSheetReadsAFixedNumberOfStatementsWhateverThePassengers) {
    passenger("Premier", stop);
    const auto statements = [&] { return statements_run([&] { sheet(); }); };
    const int one = statements();
    for (int i = 0; i < 5; ++i) {
        const Id own = point(circuit(group_id), 2 + i);
        passenger(QStringLiteral("Eleve%1").arg(i), own);
    }
    EXPECT_EQ(sheet().passengers.size(), 6u);
    EXPECT_EQ(statements(), one);
}

TEST_F(SheetReadsTest, TheRoadSheetHeadNamesTheTripsCircuitVehicleAndDriver) {
    const Id circuit_id = circuit(group_id);
    const Id seats8 = vehicle(8, "77-B-2");
    passenger("Zaki", stop);
    const auto registration = read([&](db::Session& s) {
        return db::select<models::InscriptionTransport>(s, "WHERE groupe_transport_id = ?", group_id)
            .at(0)
            .id;
    });
    const Id t = trip(circuit_id, seats8, {registration});
    const auto head = read([&](db::Session& s) { return ts_reads::road_sheet_head(s, t); });
    EXPECT_EQ(head.trip.id, t);
    EXPECT_EQ(head.circuit.id, circuit_id);
    EXPECT_EQ(head.vehicle.immatriculation, "77-B-2");
    EXPECT_TRUE(head.driver.startsWith("Chauffeur"));
    EXPECT_EQ(head.passengers, 1);
    EXPECT_THROW(read([&](db::Session& s) { return ts_reads::road_sheet_head(s, t + 100); }), NotFound);
}

}  // namespace
}  // namespace darsova::testing::transport
