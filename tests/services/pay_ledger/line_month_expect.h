#pragma once
// A month overview's line against its month's own summary, for the payrolls with pay lines: every
// figure and status the line shows must be the summary's, whatever the month went through.
#include <gtest/gtest.h>

#include "darsova/services/pay_ledger/ledger.h"

namespace darsova::testing {

inline void expect_line_is_its_month(const services::pay_ledger::LineMonth& line,
                                     const services::pay_ledger::LineMonth& own) {
    EXPECT_EQ(line.mois, own.mois);
    EXPECT_EQ(line.base, own.base);
    EXPECT_EQ(line.primes, own.primes);
    EXPECT_EQ(line.indemnites, own.indemnites);
    EXPECT_EQ(line.retenues, own.retenues);
    EXPECT_EQ(line.net_du, own.net_du);
    EXPECT_EQ(line.avances, own.avances);
    EXPECT_EQ(line.paye, own.paye);
    EXPECT_EQ(line.statut, own.statut);
}

}  // namespace darsova::testing
