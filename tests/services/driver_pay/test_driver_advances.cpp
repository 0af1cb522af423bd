// Driver advances: recorded, charged in parts to computed months, cancelled while nothing is
// charged, and listed with their charged amount and balance.
#include <gtest/gtest.h>

#include "darsova/foundation/clock.h"
#include "test_driver_pay_fixture.h"

namespace darsova::testing::driver_pay {
namespace {

using models::AvanceChauffeur;
using models::ImputationAvanceChauffeur;

// Gives each test one driver with March and April already computed, as an advance can only be
// charged to a computed month. March has 1000 to pay.
class DriverAdvanceTest : public DriverPayTest {
  protected:
    void SetUp() override {
        DriverPayTest::SetUp();
        d = driver();
        march = computed_month("1000", d);
        april = period(d, "2025-04");
        compute(april);
    }
    Total balance(Id advance_id) {
        return read([&](db::Session& s) { return dps::ledger.advance_balance(s, advance_id); });
    }
    Total imputed(Id advance_id) {
        return read([&](db::Session& s) { return dps::ledger.advance_imputed(s, advance_id); });
    }
    // Tries a charge that must fail and returns the whole error, so tests can check its parameters
    // as well as its key. Without a given actor, the fixture's own is used.
    darsova::BusinessError impute_error(Id advance_id, Id period_id, const i18n::Value& amount,
                                        const services::Actor* who = nullptr) {
        return business_error([&] {
            write([&](db::Session& s) {
                dps::ledger.impute_advance(s, who ? *who : actor, advance_id, period_id, money_of(amount));
            });
        });
    }
    void cancel(Id advance_id, const std::optional<QString>& reason = QStringLiteral("erreur")) {
        write([&](db::Session& s) { dps::ledger.cancel_advance(s, actor, advance_id, reason); });
    }
    // Zero until SetUp fills them in for each test.
    Id d = 0, march = 0, april = 0;
};

TEST_F(DriverAdvanceTest, RecordedAdvanceIsValidAndAuditedOnTheDriver) {
    // The advance is recorded without a date, so it takes the clock's day; the clock is fixed to
    // make that day known.
    clock::FixedClock at(clock::wall(QDate(2025, 3, 12), QTime(10, 0)));
    const auto a = write([&](db::Session& s) {
        // The amount is read with a space between thousands and a decimal comma, then rounded to
        // cents with a half going up: 1500.505 becomes 1500.51.
        return dps::ledger.record_advance(s, actor, d, money_of("1 500,505"), mode(), std::nullopt,
                                          QStringLiteral("  "));
    });
    const auto stored = row<AvanceChauffeur>(a.id);
    EXPECT_EQ(stored.date_avance, QDate(2025, 3, 12));
    EXPECT_EQ(stored.montant, dec("1500.51"));
    // A blank reason is kept exactly as given, neither trimmed nor turned into null. Only a reason
    // left out appears as null in the journal.
    EXPECT_EQ(stored.motif, QString("  "));
    EXPECT_EQ(stored.statut, "VALIDE");
    EXPECT_EQ(stored.utilisateur_id, actor.id);
    EXPECT_EQ(balance(a.id), dec("1500.51"));
    const auto record = journal("CHAUFFEURS").back();
    EXPECT_EQ(record.action, "AVANCE");
    EXPECT_EQ(record.entite_id, QString::number(d));
    EXPECT_EQ(record.details, R"({"montant": "1500.51", "motif": "  "})");
    write([&](db::Session& s) { dps::ledger.record_advance(s, actor, d, money_of("10"), mode()); });
    EXPECT_EQ(journal("CHAUFFEURS").back().details, R"({"montant": "10.00", "motif": null})");
}

// The order is permission, driver, payment mode, amount. The first calls are wrong in all later
// respects too, so the entity named in the error shows which lookup failed first.
TEST_F(DriverAdvanceTest, RecordRefusalsComeInOrder) {
    const auto clerk = actor_with({"paie_chauffeurs.voir"});
    const auto record = [&](const services::Actor& who, Id driver_id, Id mode_id, const char* amount) {
        return business_error([&] {
            write([&](db::Session& s) {
                dps::ledger.record_advance(s, who, driver_id, money_of(amount), mode_id);
            });
        });
    };
    EXPECT_EQ(record(clerk, 9999, 9999, "0").key(), "errors.permission_denied");
    const auto no_driver = record(actor, 9999, 9999, "0");
    EXPECT_EQ(no_driver.key(), "errors.not_found");
    EXPECT_EQ(no_driver.param("entity").text(), "CHAUFFEURS");
    EXPECT_EQ(record(actor, d, 9999, "0").param("entity").text(), "MODES_PAIEMENT");
    EXPECT_EQ(record(actor, d, mode(), "0").key(), "errors.amount_must_be_positive");
    EXPECT_EQ(record(actor, d, mode(), "-5").key(), "errors.amount_must_be_positive");
    EXPECT_EQ(record(actor, d, mode(), "abc").key(), "errors.invalid_amount");
    // None of the refusals may leave a row behind.
    EXPECT_EQ(count("AVANCES_CHAUFFEURS"), 0);
}

TEST_F(DriverAdvanceTest, InactivePaymentModeIsRefusedAsAtTheCashDesk) {
    write([&](db::Session& s) { s.exec("UPDATE \"MODES_PAIEMENT\" SET actif = 0 WHERE code = 'ESPECES'"); });
    const auto e = business_error([&] {
        write([&](db::Session& s) {
            // The mode exists but is switched off, so the refusal differs from the not_found given
            // for an unknown mode.
            dps::ledger.record_advance(s, actor, d, money_of("100"), mode("ESPECES"));
        });
    });
    EXPECT_EQ(e.key(), "errors.payment_mode_inactive");
    EXPECT_EQ(count("AVANCES_CHAUFFEURS"), 0);
}

// A charge may not exceed the advance's balance or the month's remaining amount, but it may equal
// either. Of 1500, March takes its full 1000 and April the 500 that is left.
TEST_F(DriverAdvanceTest, AdvanceIsChargedInPartsWithinBothLimits) {
    const Id a = advance(d, "1500");
    const Id first = impute(a, march, "1000");  // exactly the month's remaining amount
    // The advance alone settles the month: no payment is made, yet the status becomes PAYE.
    EXPECT_EQ(summary(march).statut, "PAYE");
    EXPECT_EQ(summary(march).reste(), dec("0"));
    impute(a, april, "500");  // exactly the advance's balance
    EXPECT_EQ(imputed(a), dec("1500"));
    EXPECT_EQ(balance(a), dec("0"));
    EXPECT_EQ(summary(april).avances, dec("500"));
    const auto line = row<ImputationAvanceChauffeur>(first);
    EXPECT_EQ(line.avance_id, a);
    EXPECT_EQ(line.periode_id, march);
    EXPECT_EQ(line.montant, dec("1000"));
    EXPECT_EQ(line.utilisateur_id, actor.id);
    // A charge is journalled on the pay period, while recording or cancelling an advance is
    // journalled on the driver.
    const auto record = journal("PERIODES_PAIE_CHAUFFEURS").back();
    EXPECT_EQ(record.action, "IMPUTATION_AVANCE");
    EXPECT_EQ(record.entite_id, QString::number(april));
    EXPECT_EQ(record.details, QStringLiteral(R"({"avance_id": %1, "montant": "500.00"})").arg(a));
}

// Each call but the last few mixes several faults to fix the order: permission, advance, period,
// same driver, period state, positive amount, advance balance, then amount due.
TEST_F(DriverAdvanceTest, ImputationRefusalsComeInOrder) {
    const Id a = advance(d, "300");
    const Id other = driver("Berrada");
    salary(other, "1000", QDate(2025, 1, 1));
    const Id other_open = period(other, "2025-03");  // not computed
    const auto clerk = actor_with({"paie_chauffeurs.voir"});
    EXPECT_EQ(impute_error(9999, 9999, "0", &clerk).key(), "errors.permission_denied");
    EXPECT_EQ(impute_error(9999, march, "1").param("entity").text(), "AVANCES_CHAUFFEURS");
    EXPECT_EQ(impute_error(a, 9999, "1").param("entity").text(), "PERIODES_PAIE_CHAUFFEURS");
    // This period is also not computed and the amount is zero, yet the wrong driver is reported
    // first.
    EXPECT_EQ(impute_error(a, other_open, "0").key(), "errors.advance_other_person");
    const Id may = period(d, "2025-05");
    EXPECT_EQ(impute_error(a, may, "0").key(), "errors.period_not_computed");
    EXPECT_EQ(impute_error(a, march, "-1").key(), "errors.amount_must_be_positive");
    // Above both limits: the advance is tested first.
    const auto over = impute_error(a, march, "5000");
    EXPECT_EQ(over.key(), "errors.imputation_exceeds_advance");
    EXPECT_EQ(param_texts(over), (std::vector<std::pair<QString, QString>>{{"balance", "300.00"}}));
    // Leaves 100.00 due in March, below the advance's 300.00, so a charge of 100.01 passes the
    // balance check and fails on the amount due by one cent.
    pay(march, "900");
    const auto due = impute_error(a, march, "100.01");
    EXPECT_EQ(due.key(), "errors.imputation_exceeds_due");
    EXPECT_EQ(param_texts(due), (std::vector<std::pair<QString, QString>>{{"rest", "100.00"}}));
    close(april);
    // A closed period is refused before the amount is looked at, even when that amount is zero.
    EXPECT_EQ(impute_error(a, april, "0").key(), "errors.period_closed");
    EXPECT_EQ(count("IMPUTATIONS_AVANCES_CHAUFFEURS"), 0);
}

// Cancelling keeps the row, marks it ANNULEE and brings its balance to zero. It is refused once
// any part has been charged.
TEST_F(DriverAdvanceTest, CancellationOnlyWhileNothingIsChargedAndOnlyOnce) {
    const Id a = advance(d, "300");
    cancel(a, QStringLiteral(" erreur "));
    EXPECT_EQ(row<AvanceChauffeur>(a).statut, "ANNULEE");
    EXPECT_EQ(balance(a), dec("0"));
    const auto record = journal("CHAUFFEURS").back();
    EXPECT_EQ(record.action, "ANNULATION_AVANCE");
    EXPECT_EQ(record.entite_id, QString::number(d));
    EXPECT_EQ(record.details, QStringLiteral(R"({"avance_id": %1, "motif": " erreur "})").arg(a));
    // Counted before the second attempt, so that a refused cancellation which still wrote to the
    // journal would be noticed.
    const auto records = journal("CHAUFFEURS").size();
    // A second cancellation is refused instead of being journalled again.
    EXPECT_EQ(
        refusal([&](db::Session& s) { dps::ledger.cancel_advance(s, actor, a, QStringLiteral("encore")); }),
        "errors.already_cancelled");
    EXPECT_EQ(journal("CHAUFFEURS").size(), records);
    // There is no separate error for charging a cancelled advance: its balance is 0.00, so the
    // balance check refuses any positive amount.
    const auto cancelled = impute_error(a, march, "1");
    EXPECT_EQ(cancelled.key(), "errors.imputation_exceeds_advance");
    EXPECT_EQ(cancelled.param("balance").text(), "0.00");

    const Id b = advance(d, "300");
    // One cent is enough to block the cancellation.
    impute(b, march, "0.01");
    EXPECT_EQ(refusal([&](db::Session& s) { dps::ledger.cancel_advance(s, actor, b, QStringLiteral("x")); }),
              "errors.advance_already_imputed");
    // The reason is checked before the advance is looked up, so a blank or missing one is reported
    // even for an id that does not exist.
    EXPECT_EQ(
        refusal([&](db::Session& s) { dps::ledger.cancel_advance(s, actor, 9999, QStringLiteral("  ")); }),
        "errors.reason_required");
    EXPECT_EQ(refusal([&](db::Session& s) { dps::ledger.cancel_advance(s, actor, 9999, std::nullopt); }),
              "errors.reason_required");
    EXPECT_EQ(
        refusal([&](db::Session& s) { dps::ledger.cancel_advance(s, actor, 9999, QStringLiteral("x")); }),
        "errors.not_found");
    const auto clerk = actor_with({"paie_chauffeurs.voir"});
    // This advance is already charged, so the answer also shows that permission is checked before
    // the advance's state.
    EXPECT_EQ(refusal([&](db::Session& s) { dps::ledger.cancel_advance(s, clerk, b, QStringLiteral("x")); }),
              "errors.permission_denied");
}

TEST_F(DriverAdvanceTest, DriverAdvancesNewestFirstWithChargedAmountAndBalance) {
    // The advances are created out of date order, so sorting by id would not give the expected
    // list.
    const Id old = advance(d, "200", QDate(2025, 1, 10));
    const Id recent = advance(d, "500", QDate(2025, 3, 20));
    const Id gone = advance(d, "100", QDate(2025, 2, 1));
    impute(recent, march, "150");
    cancel(gone);
    advance(driver("Berrada"), "999");
    // Each entry holds the advance, the amount charged and the balance. For the most recent one
    // that is 500, 150 and 350.
    const auto list = read([&](db::Session& s) { return dps::ledger.advances(s, d); });
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(std::get<0>(list[0]).id, recent);
    EXPECT_EQ(std::get<1>(list[0]), dec("150"));
    EXPECT_EQ(std::get<2>(list[0]), dec("350"));
    // A cancelled advance stays in the list, with a zero balance.
    EXPECT_EQ(std::get<0>(list[1]).id, gone);
    EXPECT_EQ(std::get<2>(list[1]), dec("0"));
    EXPECT_EQ(std::get<0>(list[2]).id, old);
    EXPECT_EQ(std::get<2>(list[2]), dec("200"));
    // An unknown driver gives an empty list and an unknown advance a charged amount of zero;
    // neither is an error.
    EXPECT_TRUE(read([&](db::Session& s) { return dps::ledger.advances(s, 9999); }).empty());
    EXPECT_EQ(imputed(9999), dec("0"));
}

// Closing and reopening a month leaves its charges in place. They then act as a floor: the month
// cannot be recomputed to less than what is already settled.
TEST_F(DriverAdvanceTest, ChargesSurviveClosingReopeningAndBlockRecomputingBelowThem) {
    const Id a = advance(d, "600");
    impute(a, march, "600");
    close(march);
    reopen(march);
    EXPECT_EQ(summary(march).avances, dec("600"));
    // The deduction brings March from 1000 down to 599.99, one cent below the 600 already charged.
    // It also puts the month back to not computed, so further charges are refused until a
    // recomputation succeeds.
    element(march, "RETENUE", "400.01");
    EXPECT_EQ(refusal([&](db::Session& s) { dps::ledger.impute_advance(s, actor, a, march, money_of("1")); }),
              "errors.period_not_computed");
    EXPECT_EQ(business_error([&] { compute(march); }).key(), "errors.recompute_below_settled");
}

}  // namespace
}  // namespace darsova::testing::driver_pay
