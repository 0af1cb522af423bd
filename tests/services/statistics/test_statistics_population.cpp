// The population statistics: registrations by level, enrolments by subject, transport by
// district, students by sex, group filling and transport usage, on rows written directly.
#include <gtest/gtest.h>

#include "darsova/i18n/translation.h"
#include "support/statement_count.h"
#include "test_statistics_fixture.h"

namespace darsova::testing::statistics {
namespace {

// Keeps the order of the rows, so comparing the result with a Pairs literal checks the sorting as
// well as the counts.
std::vector<std::pair<QString, long long>> pairs(const std::vector<stats::LabelCount>& rows) {
    std::vector<std::pair<QString, long long>> out;
    for (const auto& r : rows) out.emplace_back(r.label, r.count);
    return out;
}

using Pairs = std::vector<std::pair<QString, long long>>;

TEST(StatisticsRounding, OnceAndHalfToEven) {
    const struct {
        // tenths is the percentage times ten: 3 of 16 is 18.75 %, so 187.5 tenths, a tie that goes
        // to the even 188, while the whole percentage is 19. A part above the whole goes past 100,
        // as 17 of 16 does.
        long long part, whole, tenths, whole_percent;
    } cases[] = {
        {1, 16, 62, 6},
        {3, 16, 188, 19},
        {17, 16, 1062, 106},
        {2, 3, 667, 67},
        {1, 8, 125, 12},
        {5, 8, 625, 62},
        {3, 8, 375, 38},
        {0, 16, 0, 0},
        {16, 16, 1000, 100},
        // Rounded once from the counts: 83.46 % is 83 %, never 83.5 then 84.
        {217, 260, 835, 83},
        {33, 40, 825, 82},
        {167, 200, 835, 84},
        {1999, 2000, 1000, 100},
    };
    // Both functions start from the same two counts, never one from the other's result; the
    // streamed fraction tells which case failed.
    for (const auto& c : cases) {
        EXPECT_EQ(stats::percent_tenths(c.part, c.whole), c.tenths) << c.part << "/" << c.whole;
        EXPECT_EQ(stats::percent_whole(c.part, c.whole), c.whole_percent) << c.part << "/" << c.whole;
    }
}

TEST(StatisticsGroupFill, FullMeansEveryPlaceTaken) {
    // 1999 of 2000 shows 100.0 at one decimal yet one place is free.
    const struct {
        long long enrolled, capacity;
        bool full;
    } cases[] = {{16, 16, true}, {17, 16, true}, {15, 16, false}, {1999, 2000, false}, {0, 1, false}};
    for (const auto& c : cases) {
        // Only the two counts are set and the rate is left alone, so the answer has to come from
        // comparing enrolled with capacity. Going over capacity, 17 of 16, is full too.
        stats::GroupFill g;
        g.enrolled = c.enrolled;
        g.capacity = c.capacity;
        EXPECT_EQ(g.full(), c.full) << c.enrolled << "/" << c.capacity;
    }
}

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class PopulationTest : public StatisticsTest {};

TEST_F(PopulationTest, RegistrationsByLevelInLevelOrderWithoutZeros) {
    const Id other_year = year("2023-2024", QDate(2023, 9, 1), QDate(2024, 6, 30));
    const Id tc = level("TC"), bac = level("2BAC"), empty = level("6AP");
    // Sets the order explicitly, since the expected rows depend on it: TC, 1AC, 2BAC is neither
    // the order of registration below nor the largest count first.
    write([&](db::Session& s) {
        s.exec(
            "UPDATE \"NIVEAUX\" SET ordre = CASE code WHEN 'TC' THEN 1 WHEN '1AC' THEN 2 WHEN '2BAC' THEN 3 "
            "ELSE 4 END");
    });
    for (int i = 0; i < 3; ++i) registration(annee, bac);
    registration(annee, tc);
    // Neither this cancelled registration nor the one of the other year may count, which leaves TC
    // at 1.
    registration(annee, tc, "ANNULEE");
    registration(other_year, tc);
    // 6AP has a registration in the other year only, so it must be missing from the result, not
    // listed with 0.
    registration(other_year, empty);
    registration(annee, niveau);
    registration(annee, niveau);
    const auto rows = read([&](db::Session& s) { return stats::enrolment_by_level(s, annee); });
    EXPECT_EQ(pairs(rows), (Pairs{{"TC", 1}, {"1AC", 2}, {"2BAC", 3}}));
    // An unknown year gives an empty list and does not throw.
    EXPECT_TRUE(read([&](db::Session& s) { return stats::enrolment_by_level(s, 999); }).empty());
}

TEST_F(PopulationTest, EnrolmentsBySubjectMostFirstInTheYearOnly) {
    const Id fr = subject("Français", "Fr");
    const Id pc = subject("Physique", "PC");
    pair(niveau, {math, fr, pc});
    // Two groups of one subject: their enrolments add up under a single label, 1 + 1 = 2, and the
    // cancelled one in g_fr2 stays out.
    const Id g_fr = group(annee, niveau, fr, prof);
    const Id g_fr2 = group(annee, niveau, fr, prof);
    const Id other_year = year("2025-2026", QDate(2025, 9, 1), QDate(2026, 6, 30));
    // The only enrolment in Physique is in a group of another year, so the subject must not appear
    // at all.
    const Id g_pc_old = group(other_year, niveau, pc, prof);
    enrol(grp);
    enrol(g_fr);
    enrol(g_fr2);
    enrol(g_fr2, "ANNULEE");
    enrol(g_pc_old);
    const auto rows = read([&](db::Session& s) { return stats::enrolment_by_subject(s, annee); });
    EXPECT_EQ(pairs(rows), (Pairs{{"Français", 2}, {"Mathématiques", 1}}));
}

TEST_F(PopulationTest, TransportByDistrictLabelsMergedAndSortedStably) {
    // Two districts with different French names and the same Arabic one: apart in French, merged
    // in Arabic.
    const Id anfa = district("Anfa", "أنفا"), maarif = district("Maarif"),
             twin = district("Anfa bis", "أنفا");
    const Id a1 = pupil("M", "ACTIF", anfa), a2 = pupil("F", "ACTIF", anfa), m = pupil("M", "ACTIF", maarif);
    const Id none = pupil(), t = pupil("F", "ACTIF", twin), gone = pupil("M", "ACTIF", maarif);
    transport(m);
    transport(a1);
    transport(a2);
    transport(none);
    transport(t);
    transport(gone, "ANNULEE");
    transport(a1, "ACTIVE", true);  // an authorised second registration counts again
    // Anfa has a1 twice and a2 once. The three labels at 1 follow the order in which their
    // registrations were written: m, none, t. A student without a district falls under the dash.
    EXPECT_EQ(pairs(read([&](db::Session& s) { return stats::enrolment_by_district(s); })),
              (Pairs{{"Anfa", 3}, {"Maarif", 1}, {"—", 1}, {"Anfa bis", 1}}));
    // In Arabic both Anfa districts read "أنفا" and count as one; Maarif has no Arabic name.
    i18n::set_language("ar");
    const auto ar = pairs(read([&](db::Session& s) { return stats::enrolment_by_district(s); }));
    // The language is set outside the fixture, so it goes back to French before anything else
    // reads labels. The Arabic rows are already held in ar, where Anfa's 3 and its twin's 1 make
    // 4.
    i18n::set_language("fr");
    EXPECT_EQ(ar, (Pairs{{"أنفا", 4}, {"Maarif", 1}, {"—", 1}}));
}

TEST_F(PopulationTest, GenderCountsActiveStudentsOnly) {
    EXPECT_TRUE(read([&](db::Session& s) { return stats::gender_split(s); }).empty());
    pupil("M");
    pupil("M");
    pupil("F", "ARCHIVE");
    const auto boys_only = read([&](db::Session& s) { return stats::gender_split(s); });
    // The one girl is archived, so the map has no F key at all rather than F with 0.
    EXPECT_EQ(boys_only, (std::map<QString, long long>{{"M", 2}}));
}

TEST_F(PopulationTest, GroupFillOfTheYearHighestFirst) {
    const auto capacity = [&](Id g, int n) {
        write([&](db::Session& s) {
            s.exec("UPDATE \"GROUPES_SCOLAIRES\" SET capacite_maximale = ? WHERE id = ?", n, g);
        });
    };
    const Id one = group(annee, niveau, math, prof), three = group(annee, niveau, math, prof);
    const Id over = group(annee, niveau, math, prof), closed = group(annee, niveau, math, prof);
    const Id archived = group(annee, niveau, math, prof), empty_twin = group(annee, niveau, math, prof);
    // The same capacity everywhere makes the rates follow from the enrolments alone, and
    // sixteenths give ties at one decimal: 1 of 16 is 6.25, shown as 6.2, and 3 of 16 is 18.75,
    // shown as 18.8.
    for (const Id g : {grp, one, three, over, closed, archived, empty_twin}) capacity(g, 16);
    enrol(one);
    for (int i = 0; i < 3; ++i) enrol(three);
    for (int i = 0; i < 17; ++i) enrol(over);
    enrol(closed);
    enrol(closed, "ANNULEE");
    enrol(archived);
    // A closed group stays in the list with its active enrolment, while an archived one is left
    // out although it has one too.
    write([&](db::Session& s) {
        s.exec("UPDATE \"GROUPES_SCOLAIRES\" SET statut_admin = 'FERME' WHERE id = ?", closed);
        s.exec("UPDATE \"GROUPES_SCOLAIRES\" SET statut_admin = 'ARCHIVE' WHERE id = ?", archived);
    });
    const auto rows = read([&](db::Session& s) { return stats::group_fill(s, annee); });
    std::vector<std::tuple<Id, long long, double>> got;
    for (const auto& r : rows) got.emplace_back(r.group_id, r.enrolled, r.rate);
    // Groups at equal rates come in the order they were created: one before closed, grp before
    // empty_twin. The rates are compared as exact doubles, so they must already be rounded to one
    // decimal.
    EXPECT_EQ(got, (std::vector<std::tuple<Id, long long, double>>{{over, 17, 106.2},
                                                                   {three, 3, 18.8},
                                                                   {one, 1, 6.2},
                                                                   {closed, 1, 6.2},
                                                                   {grp, 0, 0.0},
                                                                   {empty_twin, 0, 0.0}}));
}

// Archived students may still hold an active transport registration, so transported is not a
// subset of active and subtracting one from the other does not give those without.
TEST_F(PopulationTest, TransportUsageCountsThoseWithoutDirectly) {
    const Id a = pupil(), b = pupil(), archived = pupil("F", "ARCHIVE"), archived2 = pupil("M", "ARCHIVE");
    transport(a);
    transport(a, "ACTIVE", true);
    transport(archived);
    transport(archived2);
    // A cancelled registration leaves b without transport.
    transport(b, "ANNULEE");
    const auto u = read([&](db::Session& s) { return stats::transport_usage(s); });
    EXPECT_EQ(u.transported, 3);        // a once, and both archived students
    EXPECT_EQ(u.active, 2);             // a and b
    EXPECT_EQ(u.without_transport, 1);  // b; n - t would say -1
}

TEST_F(PopulationTest, EachFigureIsAFixedNumberOfStatements) {
    // Runs all six figures in one read and counts their statements together; the results
    // themselves are dropped.
    const auto count = [&] {
        return statements_run([&] {
            read([&](db::Session& s) {
                stats::enrolment_by_level(s, annee);
                stats::enrolment_by_subject(s, annee);
                stats::enrolment_by_district(s);
                stats::gender_split(s);
                stats::group_fill(s, annee);
                stats::transport_usage(s);
                return 0;
            });
        });
    };
    const int before = count();
    // Each round adds a group, an enrolment, a student and a district of its own, so a query made
    // per row of any of these would raise the second count.
    for (int i = 0; i < 4; ++i) {
        const Id g = group(annee, niveau, math, prof);
        enrol(g);
        transport(pupil("F", "ACTIF", district(QStringLiteral("Q%1").arg(i))));
    }
    EXPECT_EQ(count(), before);
}

}  // namespace
}  // namespace darsova::testing::statistics
