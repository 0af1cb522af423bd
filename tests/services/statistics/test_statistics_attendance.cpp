// Attendance by group over a period, on held sessions and marks written directly.
#include <gtest/gtest.h>

#include "test_statistics_fixture.h"

namespace darsova::testing::statistics {
namespace {

// Turns marks of a held session into rows per group name. Every mark made through marks() gets a
// fresh enrolment, so a count in a row equals the n passed in.
class AttendanceByGroupTest : public StatisticsTest {
  protected:
    // n marks of that status at the occurrence, each for a new enrolment in the group.
    void marks(Id held_id, Id group_id, const QString& statut, int n) {
        for (int i = 0; i < n; ++i)
            mark(held_id, enrol_named(group_id, "Nom", QString::number(++seq_)), statut);
    }
    std::vector<stats::GroupAttendance> by_group(const QDate& start, const QDate& end) {
        return read([&](db::Session& s) { return stats::attendance_by_group(s, start, end); });
    }
    // Runs on across the calls within a test, so two calls for one group still give different
    // first names.
    int seq_ = 0;
};

TEST_F(AttendanceByGroupTest, CountsEveryStatusAndRoundsTheRateOnceToEven) {
    const QDate day(2024, 10, 14);
    const Id h = held(day);
    marks(h, grp, "PRESENT", 3);
    marks(h, grp, "RETARD", 2);
    marks(h, grp, "ABSENT", 2);
    marks(h, grp, "JUSTIFIE", 1);
    const auto rows = by_group(day, day);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].counts, (std::array<long long, 4>{3, 2, 2, 1}));  // PRESENT, ABSENT, RETARD, JUSTIFIE
    // Late pupils count as attending, absent and excused ones only enlarge the total: (3 + 2) of 8
    // is 62.5. Rounding half up would give 63.
    EXPECT_EQ(rows[0].rate, 62);                                        // 62.5 to the even number
    EXPECT_EQ(rows[0].count("RETARD"), 2);
}

TEST_F(AttendanceByGroupTest, RatesLowestFirstAndThePeriodBoundsIncluded) {
    const Id late_only = group(annee, niveau, math, prof), excused = group(annee, niveau, math, prof);
    const Id thirds = group(annee, niveau, math, prof);
    const QDate start(2024, 10, 7), end(2024, 10, 21);
    // One session on each bound and one a day outside each, so an exclusive bound or a period one
    // day too wide changes the result.
    const Id first = held(start), last = held(end), before = held(start.addDays(-1)),
             after = held(end.addDays(1));
    marks(first, late_only, "RETARD", 2);
    marks(last, excused, "JUSTIFIE", 1);
    marks(first, thirds, "PRESENT", 2);
    marks(last, thirds, "ABSENT", 1);
    // These go to a group with no mark inside the period: if either session leaked in, grp would
    // show up as a fourth row at 0.
    marks(before, grp, "ABSENT", 4);
    marks(after, grp, "ABSENT", 4);
    const auto name_of = [&](Id g) {
        return read([&](db::Session& s) { return db::get<models::GroupeScolaire>(s, g).nom_affiche; });
    };
    std::vector<std::pair<QString, long long>> got;
    for (const auto& r : by_group(start, end)) got.emplace_back(r.name, r.rate);
    // The vector is compared in order: 0 of 1 excused, 2 of 3 present (66.7 gives 67), then 2 of 2
    // late.
    EXPECT_EQ(got, (std::vector<std::pair<QString, long long>>{
                       {name_of(excused), 0}, {name_of(thirds), 67}, {name_of(late_only), 100}}));
    // A reversed period gives no rows rather than an error.
    EXPECT_TRUE(by_group(end, start).empty());
    EXPECT_TRUE(by_group(QDate(2025, 1, 1), QDate(2025, 1, 31)).empty());
}

TEST_F(AttendanceByGroupTest, ByRecordedNameAndWhateverTheEnrolmentStatus) {
    const QDate day(2024, 10, 14);
    const Id h = held(day);
    const Id cancelled = enrol_named(grp, "Parti", "Eleve", QDate(2024, 9, 10), std::nullopt, "ANNULEE");
    mark(h, cancelled, "PRESENT");
    marks(h, grp, "ABSENT", 1);
    // Another group whose enrolments carry the same recorded name counts with it.
    const Id other = group(annee, niveau, math, prof);
    const Id same_name = enrol_named(other, "Nom", "Autre");
    // Only the name recorded on the enrolment changes; the enrolment still belongs to the other
    // group, so grouping by group identifier would give two rows.
    write([&](db::Session& s) {
        s.exec(
            "UPDATE \"INSCRIPTIONS_GROUPES\" SET nom_groupe_inscription = "
            "(SELECT nom_affiche FROM \"GROUPES_SCOLAIRES\" WHERE id = ?) WHERE id = ?",
            grp, same_name);
    });
    mark(h, same_name, "PRESENT");
    const auto rows = by_group(day, day);
    ASSERT_EQ(rows.size(), 1u);
    // The two present are the cancelled enrolment and the renamed one, against one absent: 2 of 3
    // is 67. Dropping the cancelled one would give 1 of 2, so 50.
    EXPECT_EQ(rows[0].counts, (std::array<long long, 4>{2, 1, 0, 0}));
    EXPECT_EQ(rows[0].rate, 67);
}

TEST_F(AttendanceByGroupTest, EqualRatesInTheOrderOfTheirFirstMark) {
    const QDate day(2024, 10, 14);
    const Id h = held(day);
    const Id marked_later = group(annee, niveau, math, prof), marked_first = group(annee, niveau, math, prof);
    // The group marked later holds the older enrolment: the order is the marks', not the enrolments'.
    const Id older = enrol_named(marked_later, "Nom", "Ancien"),
             newer = enrol_named(marked_first, "Nom", "Neuf");
    // Both groups reach 100, so the rate cannot separate them, and the marks are written in the
    // reverse of the enrolments' order.
    mark(h, newer, "PRESENT");
    mark(h, older, "PRESENT");
    const auto name_of = [&](Id g) {
        return read([&](db::Session& s) { return db::get<models::GroupeScolaire>(s, g).nom_affiche; });
    };
    const auto rows = by_group(day, day);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, name_of(marked_first));
    EXPECT_EQ(rows[1].name, name_of(marked_later));
}

}  // namespace
}  // namespace darsova::testing::statistics
