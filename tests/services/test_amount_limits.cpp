// Amounts wider than their column are refused before anything is stored; the widest one that fits
// goes through the store, a payment and the receipts totals exactly.
#include <gtest/gtest.h>

#include "darsova/services/common.h"
#include "test_billing_fixture.h"

namespace darsova::testing::billing {
namespace {

class AmountLimitTest : public MoneyTest {};

TEST_F(AmountLimitTest, ADueOrAPaymentBeyondTheColumnIsRefusedAndNothingIsStored) {
    const Id eleve = pupil();
    for (const char* amount : {"100000000000000000", "99999999999999.99", "10 000 000 000"}) {
        const auto e = business_error([&] {
            write([&](db::Session& s) {
                fin::add_exceptional_due(s, actor, eleve, annee, "2024-11", "Sortie", money_of(amount));
            });
        });
        EXPECT_EQ(e.key(), QStringLiteral("errors.amount_too_large")) << amount;
        EXPECT_EQ(business_error([&] { pay(amount, by_student(eleve)); }).key(),
                  QStringLiteral("errors.amount_too_large"))
            << amount;
    }
    EXPECT_EQ(count("ECHEANCES"), 0);
    EXPECT_EQ(count("PAIEMENTS"), 0);
}

TEST_F(AmountLimitTest, TheWidestAmountIsStoredPaidAndTotalledExactly) {
    const Id eleve = pupil();
    const Decimal widest = services::common::MAX_AMOUNT;
    const auto due = write([&](db::Session& s) {
        return fin::add_exceptional_due(s, actor, eleve, annee, "2024-11", "Sortie",
                                        money_of("9 999 999 999,99"));
    });
    EXPECT_EQ(due_row(due.id).montant_net, widest);
    pay("9999999999.99", by_student(eleve));
    EXPECT_EQ(due_row(due.id).montant_paye, widest);
    const auto report =
        read([&](db::Session& s) { return fin::receipts_report(s, QDate(2025, 1, 1), QDate(2025, 1, 31)); });
    EXPECT_EQ(report.total, widest);
    EXPECT_EQ(
        read([&](db::Session& s) { return fin::receipts_between(s, QDate(2025, 1, 1), QDate(2025, 1, 31)); }),
        widest);
}

TEST_F(AmountLimitTest, TotalsMayPassTheWidthOfOneAmount) {
    const Id eleve = pupil();
    for (const char* mois : {"2024-11", "2024-12"}) {
        write([&](db::Session& s) {
            fin::add_exceptional_due(s, actor, eleve, annee, mois, "Sortie", money_of("6000000000"));
        });
    }
    pay("6000000000", by_student(eleve));
    pay("6000000000", by_student(eleve));
    const Decimal total = Decimal::from_string("12000000000.00");
    EXPECT_EQ(
        read([&](db::Session& s) { return fin::receipts_between(s, QDate(2025, 1, 1), QDate(2025, 1, 31)); }),
        total);
    EXPECT_EQ(read([&](db::Session& s) {
                  return fin::receipts_report(s, QDate(2025, 1, 1), QDate(2025, 1, 31));
              }).total,
              total);
}

}  // namespace
}  // namespace darsova::testing::billing
