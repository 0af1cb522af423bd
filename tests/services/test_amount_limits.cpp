// Amounts wider than their column are refused before anything is stored; the widest one that fits
// goes through the store, a payment and the receipts totals exactly.
#include <gtest/gtest.h>

#include "darsova/services/common.h"
#include "test_billing_fixture.h"

namespace darsova::testing::billing {
namespace {

// Adds nothing to MoneyTest; the subclass exists so that TEST_F has a class of its own to name
// this suite after.
class AmountLimitTest : public MoneyTest {};

TEST_F(AmountLimitTest, ADueOrAPaymentBeyondTheColumnIsRefusedAndNothingIsStored) {
    const Id eleve = pupil();
    // The last value is one cent above the widest amount, 9 999 999 999,99, so it probes the limit
    // itself; the other two are far beyond it.
    for (const char* amount : {"100000000000000000", "99999999999999.99", "10 000 000 000"}) {
        // money_of runs inside the lambda, so the refusal is caught whether it comes from parsing
        // the text or from storing the due.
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
    // Counted after the loop, so one row left behind by any of the six refused calls would show
    // here.
    EXPECT_EQ(count("ECHEANCES"), 0);
    EXPECT_EQ(count("PAIEMENTS"), 0);
}

TEST_F(AmountLimitTest, TheWidestAmountIsStoredPaidAndTotalledExactly) {
    const Id eleve = pupil();
    const Decimal widest = services::common::MAX_AMOUNT;
    // The due is typed with spaces and a decimal comma and the payment below with a plain point;
    // both must come out as the same Decimal as MAX_AMOUNT.
    const auto due = write([&](db::Session& s) {
        return fin::add_exceptional_due(s, actor, eleve, annee, "2024-11", "Sortie",
                                        money_of("9 999 999 999,99"));
    });
    EXPECT_EQ(due_row(due.id).montant_net, widest);
    pay("9999999999.99", by_student(eleve));
    EXPECT_EQ(due_row(due.id).montant_paye, widest);
    // pay() gets no date here, so this relies on the default of by_student falling in January
    // 2025; outside that window both totals would be zero.
    const auto report =
        read([&](db::Session& s) { return fin::receipts_report(s, QDate(2025, 1, 1), QDate(2025, 1, 31)); });
    EXPECT_EQ(report.total, widest);
    EXPECT_EQ(
        read([&](db::Session& s) { return fin::receipts_between(s, QDate(2025, 1, 1), QDate(2025, 1, 31)); }),
        widest);
}

TEST_F(AmountLimitTest, TotalsMayPassTheWidthOfOneAmount) {
    const Id eleve = pupil();
    // The limit holds for one amount, not for a sum: two dues of 6000000000 each fit, although
    // together they pass 9999999999.99.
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

// Two dues of the widest amount owe more than one column holds: every total of what is owed and
// received stays exact while a payment of one of them is made, cancelled and made again.
TEST_F(AmountLimitTest, TotalsOfWidestDuesStayExactThroughACancelledAndReenteredPayment) {
    const Id eleve = pupil();
    for (const char* mois : {"2024-11", "2024-12"}) {
        write([&](db::Session& s) {
            fin::add_exceptional_due(s, actor, eleve, annee, mois, "Sortie", money_of("9999999999.99"));
        });
    }
    const QDate today(2025, 1, 31), start(2025, 1, 1);
    // Reads the debt by two separate routes and checks that they agree before returning it. EXPECT
    // is used because a fatal ASSERT needs a function returning void, and this lambda returns a
    // value.
    const auto owed = [&] {
        const auto outstanding = read([&](db::Session& s) { return fin::total_outstanding(s, today); });
        const auto unpaid = read([&](db::Session& s) {
            fin::UnpaidFilter f;
            f.today = today;
            return fin::unpaid_dues(s, f);
        });
        EXPECT_EQ(unpaid.total, outstanding.total);
        EXPECT_EQ(outstanding.late, outstanding.total);  // both months are past
        return outstanding.total;
    };
    const auto received = [&] {
        const auto report = read([&](db::Session& s) { return fin::receipts_report(s, start, today); });
        EXPECT_EQ(read([&](db::Session& s) { return fin::receipts_between(s, start, today); }), report.total);
        return report;
    };
    // 2 x 9999999999.99 = 19999999999.98, one digit wider than a single amount may be. Paying one
    // due must leave exactly 9999999999.99.
    const Decimal both = Decimal::from_string("19999999999.98"), one = services::common::MAX_AMOUNT;
    EXPECT_EQ(owed(), both);
    EXPECT_TRUE(received().total.is_zero());

    const auto first = pay("9999999999.99", by_student(eleve, QDate(2025, 1, 10)));
    EXPECT_EQ(owed(), one);
    EXPECT_EQ(received().total, one);

    write([&](db::Session& s) { fin::cancel_payment(s, actor, first.id, "erreur"); });
    EXPECT_EQ(owed(), both);
    const auto after_cancel = received();
    // A cancelled payment leaves the total but stays visible in cancelled_count, and the due it
    // had settled is owed again.
    EXPECT_TRUE(after_cancel.total.is_zero());
    EXPECT_EQ(after_cancel.cancelled_count, 1);

    pay("9999999999.99", by_student(eleve, QDate(2025, 1, 12)));
    EXPECT_EQ(owed(), one);
    const auto again = received();
    EXPECT_EQ(again.total, one);
    EXPECT_EQ(again.count, 1);
    EXPECT_EQ(again.cancelled_count, 1);
    // The whole map is compared, so the cancelled payment of 10 January must not leave even a zero
    // entry for its day.
    EXPECT_EQ(again.by_day, (std::map<QDate, Total>{{QDate(2025, 1, 12), Total(Money::of(one))}}));
}

}  // namespace
}  // namespace darsova::testing::billing
