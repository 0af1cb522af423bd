// The pay tabs' readers: a month read without opening it (also in a read session), its lines,
// settlements and advances as one shape for drivers and staff, and the viewing right demanded.
#include <gtest/gtest.h>

#include "darsova/services/payroll/pay_tab_reads.h"
#include "test_driver_pay_fixture.h"

namespace darsova::testing {
namespace {

namespace prl_reads = services::payroll::reads;
using driver_pay::dec;

class PayTabReadsTest : public driver_pay::DriverPayTest {
  protected:
    // Counts the stored driver months, so a test can prove that reading did not create one.
    long long periods() { return count("PERIODES_PAIE_CHAUFFEURS"); }
};

TEST_F(PayTabReadsTest, AMonthNotOpenedReadsEmptyInAReadSessionAndOpensNothing) {
    const Id tazi = driver();
    salary(tazi, "1000", QDate(2025, 1, 1));
    const Id old = advance(tazi, "300", QDate(2025, 1, 5));
    const auto month =
        read([&](db::Session& s) { return prl_reads::driver_month(s, actor, tazi, "2025-03"); });
    // Without a stored month there are no figures, yet the advance of January is listed under
    // March: advances belong to the driver, not to the month. The salary and its start date are
    // given too.
    EXPECT_FALSE(month.figures);
    EXPECT_TRUE(month.elements.empty());
    EXPECT_TRUE(month.payments.empty());
    ASSERT_EQ(month.advances.size(), 1u);
    EXPECT_EQ(month.advances[0].id, old);
    EXPECT_EQ(month.salary, dec("1000"));
    EXPECT_EQ(month.since, QDate(2025, 1, 1));
    EXPECT_FALSE(read([&](db::Session& s) { return prl_reads::driver_figures(s, actor, tazi, "2025-03"); }));
    EXPECT_EQ(periods(), 0);
}

// One advance is used up (100 of 100) and one partly used (50 of 300). The month shows both
// charges together, 100 + 50 = 150, so 1000 - 150 - 200 leaves 650.
TEST_F(PayTabReadsTest, AnOpenedMonthGivesItsFiguresLinesSettlementsAndOnlyOpenAdvances) {
    const Id tazi = driver();
    const Id p = computed_month("1000", tazi);
    const Id used = advance(tazi, "100", QDate(2025, 2, 1));
    impute(used, p, "100");
    const Id part = advance(tazi, "300", QDate(2025, 3, 1));
    impute(part, p, "50");
    pay(p, "200");
    const auto month =
        read([&](db::Session& s) { return prl_reads::driver_month(s, actor, tazi, "2025-03"); });
    ASSERT_TRUE(month.figures);
    EXPECT_EQ(month.figures->net_du, dec("1000"));
    EXPECT_EQ(month.figures->avances, dec("150"));
    EXPECT_EQ(month.figures->paye, dec("200"));
    EXPECT_EQ(month.figures->reste(), dec("650"));
    EXPECT_EQ(month.figures->statut, QStringLiteral("PARTIEL"));
    ASSERT_EQ(month.payments.size(), 1u);
    EXPECT_FALSE(month.payments[0].mode.isEmpty());
    // The month's list keeps the used-up advance because it was charged to this month;
    // driver_open_advances below drops it, its balance being zero.
    ASSERT_EQ(month.advances.size(), 2u);
    EXPECT_EQ(month.advances[0].id, part);  // newest first
    EXPECT_EQ(month.advances[0].imputed, dec("50"));
    EXPECT_EQ(month.advances[0].balance, dec("250"));
    const auto open = read([&](db::Session& s) { return prl_reads::driver_open_advances(s, actor, tazi); });
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].id, part);
}

TEST_F(PayTabReadsTest, EveryReaderDemandsTheViewingRight) {
    const Id tazi = driver();
    salary(tazi, "1000", QDate(2025, 1, 1));
    // Holds the managing right without the viewing one, so the test fails if a reader accepts
    // managing as enough.
    const auto blind = actor_with({QStringLiteral("paie_chauffeurs.gerer")});
    // A new reader has to be added to this list to be covered. The index printed on failure is the
    // position in it.
    const std::vector<std::function<void(db::Session&)>> readers = {
        [&](db::Session& s) { prl_reads::driver_month(s, blind, tazi, "2025-03"); },
        [&](db::Session& s) { prl_reads::driver_figures(s, blind, tazi, "2025-03"); },
        [&](db::Session& s) { prl_reads::driver_open_advances(s, blind, tazi); },
        [&](db::Session& s) { prl_reads::driver_lines(s, blind, "2025-03"); },
        [&](db::Session& s) { prl_reads::staff_month(s, blind, 1, "2025-03"); },
        [&](db::Session& s) { prl_reads::staff_figures(s, blind, 1, "2025-03"); },
        [&](db::Session& s) { prl_reads::staff_open_advances(s, blind, 1); },
        [&](db::Session& s) { prl_reads::staff_lines(s, blind, QStringLiteral("SAL_NETTOYAGE"), "2025-03"); },
    };
    for (std::size_t i = 0; i < readers.size(); ++i)
        EXPECT_EQ(refusal(readers[i]), QStringLiteral("errors.permission_denied")) << i;
    // A refused call must not leave a month behind either.
    EXPECT_EQ(periods(), 0);
}

}  // namespace
}  // namespace darsova::testing
