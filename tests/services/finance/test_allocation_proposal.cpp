// The cash desk's proposal of how an amount received spreads over the dues shown, and the total an
// allocation pays.
#include <gtest/gtest.h>

#include <vector>

#include "darsova/services/finance/payments.h"
#include "support/money_text.h"

namespace darsova::testing {
namespace {

namespace fin = services::finance;

std::vector<Money> amounts(const std::vector<const char*>& texts) {
    std::vector<Money> out;
    for (const char* t : texts) out.push_back(money_of(t));
    return out;
}

struct ProposalCase {
    const char* name;
    const char* received;
    std::vector<const char*> rests;
    std::vector<const char*> parts;
    const char* excess;
};

TEST(AllocationProposal, OldestDuesFirstEachUpToItsRest) {
    const ProposalCase cases[] = {
        {"exactly the dues", "700", {"250", "250", "200"}, {"250", "250", "200"}, "0"},
        {"short: the newest go without", "300", {"250", "250", "200"}, {"250", "50", "0"}, "0"},
        {"more than owed: the excess", "800,50", {"250", "250"}, {"250", "250"}, "300,50"},
        {"cents stay exact", "0,30", {"0,10", "0,10", "0,10"}, {"0,10", "0,10", "0,10"}, "0"},
        {"nothing received", "0", {"250", "100"}, {"0", "0"}, "0"},
        {"no dues: all excess", "120", {}, {}, "120"},
        {"a due with nothing left takes nothing", "100", {"0", "150"}, {"0", "100"}, "0"},
    };
    for (const auto& c : cases) {
        const auto got = fin::propose_allocation(money_of(c.received), amounts(c.rests));
        EXPECT_EQ(got.parts, amounts(c.parts)) << c.name;
        EXPECT_EQ(got.excess, money_of(c.excess)) << c.name;
    }
}

TEST(AllocationProposal, TotalCountsOnlyThePartsAPaymentKeeps) {
    const fin::Allocations allocation = {{1, money_of("250")}, {2, Money()}, {3, money_of("49,99")}};
    EXPECT_EQ(fin::allocated_total(allocation), money_of("299,99").decimal());
    EXPECT_EQ(fin::allocated_total({}), Money().decimal());
    // A sum, not one amount: it may pass an amount's width (a payment of it is refused on its own).
    const fin::Allocations wide = {{1, money_of("6000000000")}, {2, money_of("6000000000")}};
    EXPECT_EQ(fin::allocated_total(wide), Decimal::from_string("12000000000.00"));
}

}  // namespace
}  // namespace darsova::testing
