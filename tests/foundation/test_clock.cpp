#include <gtest/gtest.h>

#include "darsova/foundation/clock.h"
#include "support/local_zone.h"

namespace darsova {
namespace {

using testing::kCasablanca;
using testing::LocalZone;

// The zone really skips that hour here, or the tests below would prove nothing.
void expect_local_gap() {
    const QDateTime local(QDate(2024, 4, 14), QTime(2, 30));
    EXPECT_TRUE(!local.isValid() || local.time() != QTime(2, 30)) << "time zone data without the 2024 gap";
}

TEST(Clock, NowIsTheLocalWallClockWithoutZone) {
    LocalZone zone(kCasablanca);
    expect_local_gap();
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime now = clock::now();
    EXPECT_EQ(now.timeSpec(), Qt::UTC);
    // The local fields, not the UTC ones (a minute's slack for the moment between the two reads).
    const QDateTime local_fields = clock::wall(before);
    EXPECT_GE(local_fields.secsTo(now), 0);
    EXPECT_LT(local_fields.secsTo(now), 60);
}

TEST(Clock, FixedClockKeepsTheFieldsItIsGivenAndAdvancesTheWallClock) {
    LocalZone zone(kCasablanca);
    expect_local_gap();
    // Given as a local time: its fields are kept whatever the zone.
    clock::FixedClock at(QDateTime(QDate(2024, 4, 14), QTime(1, 50)));
    EXPECT_EQ(clock::now(), clock::wall(QDate(2024, 4, 14), QTime(1, 50)));
    EXPECT_EQ(clock::today(), QDate(2024, 4, 14));
    // Twenty minutes later on the wall clock is 02:10, an hour the local zone skips.
    at.advance_secs(20 * 60);
    EXPECT_EQ(clock::now().time(), QTime(2, 10));
    EXPECT_TRUE(clock::now().isValid());
    // Differences are wall-clock differences.
    const QDateTime after_jump = clock::wall(QDate(2024, 4, 14), QTime(3, 10));
    EXPECT_EQ(clock::now().secsTo(after_jump), 60 * 60);
    EXPECT_LT(clock::now(), after_jump);
}

TEST(Clock, WallTakesTheFieldsOfAnyValueAndKeepsWallValues) {
    LocalZone zone(kCasablanca);
    const QDateTime w = clock::wall(QDate(2024, 3, 10), QTime(2, 30));
    EXPECT_EQ(clock::wall(w), w);
    const QDateTime local(QDate(2024, 1, 5), QTime(9, 15));  // no change of time near it
    EXPECT_EQ(clock::wall(local).date(), QDate(2024, 1, 5));
    EXPECT_EQ(clock::wall(local).time(), QTime(9, 15));
    EXPECT_EQ(clock::wall(local).timeSpec(), Qt::UTC);
    EXPECT_FALSE(clock::wall(QDateTime()).isValid());
}

}  // namespace
}  // namespace darsova
