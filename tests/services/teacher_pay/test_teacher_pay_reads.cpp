// What the teachers' pay screen reads: a month as it stands, with the names its rows show, read
// without opening anything.
#include <gtest/gtest.h>

#include "darsova/foundation/clock.h"
#include "darsova/services/teacher_pay/reads.h"
#include "test_teacher_pay_fixture.h"

namespace darsova::testing::teacher_pay {
namespace {

namespace tps_reads = services::teacher_pay::reads;

// Checks the read-only month detail by first building a state through the write services and then
// reading it back in a read session. One test looks at a month without a row and counts periods
// before and after to show that reading opens none. The other computes a percentage month, reads
// its lines, pays it and reads it again, since a detail is a snapshot and does not follow later
// writes.
class TeacherPayReadsTest : public TeacherPayTest {
  protected:
    tps_reads::MonthDetail detail(const QString& mois) {
        return read([&](db::Session& s) { return tps_reads::month_detail(s, prof, mois); });
    }
    long long periods() {
        return read([](db::Session& s) {
            return s.scalar<long long>("SELECT COUNT(*) FROM PERIODES_REMUNERATION_ENSEIGNANTS").value_or(0);
        });
    }
};

TEST_F(TeacherPayReadsTest, AMonthNotOpenedShowsItsConventionAndAdvancesAndOpensNothing) {
    monthly(prof, "3000");
    // October is opened so that the first advance can be charged to it. The second advance stays
    // uncharged, and November is left without a row.
    const Id charged_to = period(prof, "2024-10");
    const Id advance = write([&](db::Session& s) {
        return tps::ledger
            .record_advance(s, actor, prof, money_of("200"), mode("ESPECES"), QDate(2024, 10, 10), "loyer",
                            charged_to)
            .id;
    });
    write([&](db::Session& s) {
        tps::ledger.record_advance(s, actor, prof, money_of("50"), mode("ESPECES"), QDate(2024, 10, 12), "",
                                   std::nullopt);
    });
    // Counted once October exists, so a difference could come only from the read itself.
    const long long before = periods();
    const auto d = detail("2024-11");
    EXPECT_EQ(periods(), before);
    EXPECT_FALSE(d.period);
    EXPECT_FALSE(d.calc);
    ASSERT_TRUE(d.convention);
    EXPECT_EQ(d.convention->mode, QStringLiteral("MENSUEL"));
    EXPECT_TRUE(d.lines.empty());
    EXPECT_TRUE(d.settlements.empty());
    // Both advances were paid in October and one is charged to that month, yet the November detail
    // lists them: the list is not limited to the month being viewed.
    ASSERT_EQ(d.advances.size(), 2u);
    for (const auto& a : d.advances) {
        if (a.advance.id == advance)
            EXPECT_EQ(a.imputed_month, std::optional<QString>(QStringLiteral("2024-10")));
        else
            EXPECT_EQ(a.imputed_month, std::nullopt);
    }
}

TEST_F(TeacherPayReadsTest, PercentageLinesAndSettlementsCarryTheNamesTheyShow) {
    // The enrolment bills the month of "today".
    clock::FixedClock at(clock::wall(QDate(2025, 3, 28), QTime(9, 5)));
    percent(prof, "12.5");
    const Id sara = pupil("Alaoui", "Sara");
    enrol(sara, {math_a});
    const Id p = period(prof, "2025-03");
    compute(p);
    const auto d0 = detail("2025-03");
    ASSERT_TRUE(d0.calc);
    ASSERT_FALSE(d0.lines.empty());
    // The names come ready to show: last name then first name for the pupil, and nom_affiche for
    // the group.
    for (const auto& l : d0.lines) {
        EXPECT_EQ(l.student, QStringLiteral("Alaoui Sara"));
        EXPECT_EQ(l.group, read([&](db::Session& s) {
                      return db::get<models::GroupeScolaire>(s, math_a).nom_affiche;
                  }));
    }
    // Pays exactly the computed amount, so the payment cannot be refused for exceeding the rest.
    write([&](db::Session& s) {
        tps::ledger.record_payment(s, actor, p, d0.calc->montant_calcule, mode("ESPECES"), QDate(2025, 3, 28),
                                   "R1");
    });
    const auto d = detail("2025-03");
    ASSERT_EQ(d.settlements.size(), 1u);
    ASSERT_TRUE(d.settlements[0].mode);
    EXPECT_EQ(d.settlements[0].mode->id, mode("ESPECES"));
    EXPECT_EQ(d.settlements[0].settlement.reference, std::optional<QString>(QStringLiteral("R1")));
}

}  // namespace
}  // namespace darsova::testing::teacher_pay
