// Settlements of a driver's pay month: within the remaining amount, beyond it as an exceptional
// settlement, and their cancellation.
#include <gtest/gtest.h>

#include "darsova/foundation/clock.h"
#include "test_driver_pay_fixture.h"

namespace darsova::testing::driver_pay {
namespace {

using models::ReglementChauffeur;

// Records and cancels payments against one pay period computed at 1000, then reads the state back.
// A PayArgs holds the arguments of one payment; settle() hands them to the ledger inside a write,
// settle_error() makes the same call and returns the business error, and cancel() withdraws a
// payment by its id. The tests mostly re-read the payment row, the period summary and the journal,
// so they check what was stored and not just what was returned. SetUp must have filled d and p
// first, because the helpers fall back on p.
struct PayArgs {
    i18n::Value amount = "100";
    const char* mode = "ESPECES";
    std::optional<QDate> when = QDate(2025, 3, 31);
    std::optional<QString> reference;
    bool exceptional = false;
    std::optional<QString> justification;
};

class DriverSettlementTest : public DriverPayTest {
  protected:
    void SetUp() override {
        DriverPayTest::SetUp();
        d = driver();
        p = computed_month("1000", d);
    }
    // A null who means the fixture's own actor and a period_id of 0 means p, so a test names only
    // what differs from the usual case. An id of 0 can therefore never reach the ledger through
    // this helper.
    ReglementChauffeur settle(const PayArgs& a, const services::Actor* who = nullptr, Id period_id = 0) {
        return write([&](db::Session& s) {
            return dps::ledger.record_payment(s, who ? *who : actor, period_id ? period_id : p,
                                              money_of(a.amount), mode(a.mode), a.when, a.reference,
                                              a.exceptional, a.justification);
        });
    }
    darsova::BusinessError settle_error(const PayArgs& a, const services::Actor* who = nullptr,
                                        Id period_id = 0) {
        return business_error([&] { settle(a, who, period_id); });
    }
    // The default reason is there because a blank one is refused; pass another only when the test
    // looks at its text.
    void cancel(Id id, const std::optional<QString>& reason = QStringLiteral("erreur")) {
        write([&](db::Session& s) { dps::ledger.cancel_payment(s, actor, id, reason); });
    }
    Id d = 0, p = 0;
};

TEST_F(DriverSettlementTest, OrdinarySettlementUpToTheRemainingAmount) {
    PayArgs a;
    // Typed with a grouping space and a decimal comma, and read as 1000: exactly what the period
    // still owes, so the payment ends on a remaining amount of 0.
    a.amount = "1 000,00";
    a.mode = "CHEQUE";
    a.reference = QStringLiteral("  CHQ-77 ");
    a.exceptional = true;  // within the remaining amount: ordinary all the same
    a.justification = QStringLiteral(" note ");
    const auto r = settle(a);
    const auto stored = row<ReglementChauffeur>(r.id);
    EXPECT_EQ(stored.montant, dec("1000"));
    // The reference loses its outer spaces while the justification two lines below keeps them, in
    // the row as in the journal.
    EXPECT_EQ(stored.reference, QString("CHQ-77"));
    EXPECT_FALSE(stored.exceptionnel);
    EXPECT_EQ(stored.justification, QString(" note "));
    EXPECT_EQ(stored.statut, "VALIDE");
    EXPECT_EQ(stored.date_reglement, QDate(2025, 3, 31));
    EXPECT_EQ(stored.utilisateur_id, actor.id);
    EXPECT_EQ(summary(p).reste(), dec("0"));
    EXPECT_EQ(summary(p).statut, "PAYE");
    // The entry is filed under the period and carries the period's id, not the payment's. back()
    // takes the latest entry, so nothing else may be journalled between the payment and this read.
    const auto record = journal("PERIODES_PAIE_CHAUFFEURS").back();
    EXPECT_EQ(record.action, "REGLEMENT_CHAUFFEUR");
    EXPECT_EQ(record.entite_id, QString::number(p));
    EXPECT_EQ(record.details, R"({"montant": "1000.00", "exceptionnel": false, "justification": " note "})");
}

TEST_F(DriverSettlementTest, BeyondTheRemainingAmountOnlyAsAJustifiedExceptionalSettlement) {
    PayArgs a;
    // One hundredth above the 1000.00 remaining, the smallest excess two decimals can express.
    a.amount = "1000.01";
    const auto plain = settle_error(a);
    EXPECT_EQ(plain.key(), "errors.payment_exceeds_rest");
    EXPECT_EQ(param_texts(plain), (std::vector<std::pair<QString, QString>>{{"rest", "1000.00"}}));
    a.exceptional = true;
    // This actor may manage pay but lacks the extra permission. No justification is set yet
    // either, so the answer also shows that the permission is tested before the reason.
    const auto manager = actor_with({"paie_chauffeurs.gerer"});
    EXPECT_EQ(settle_error(a, &manager).param("permission").text(), "paie_chauffeurs.exceptionnel");
    // Spaces alone count as no reason.
    a.justification = QStringLiteral("   ");
    EXPECT_EQ(settle_error(a).key(), "errors.reason_required");
    a.justification = QStringLiteral("prime de fin d'année versée d'avance");
    const auto r = settle(a);
    EXPECT_TRUE(row<ReglementChauffeur>(r.id).exceptionnel);
    // 1000 - 1000.01 leaves -0.01: the remaining amount is allowed below zero, and the period
    // counts as paid all the same.
    EXPECT_EQ(summary(p).reste(), dec("-0.01"));
    EXPECT_EQ(summary(p).statut, "PAYE");
    // Nothing remains: any amount is beyond it.
    PayArgs more;
    more.amount = "5";
    EXPECT_EQ(param_texts(settle_error(more)), (std::vector<std::pair<QString, QString>>{{"rest", "-0.01"}}));
    // The exceptional flag lifts the upper limit only; zero is still refused.
    more.amount = "0";
    more.exceptional = true;
    EXPECT_EQ(settle_error(more).key(), "errors.amount_must_be_positive");
}

TEST_F(DriverSettlementTest, RefusalsComeInOrder) {
    // The steps below remove one cause of refusal at a time while the bad amount stays in place,
    // so each key received tells which check came first.
    const auto clerk = actor_with({"paie_chauffeurs.voir"});
    PayArgs a;
    a.amount = "-1";  // refused only once every earlier check passed
    EXPECT_EQ(settle_error(a, &clerk).key(), "errors.permission_denied");
    EXPECT_EQ(settle_error(a, nullptr, 9999).param("entity").text(), "PERIODES_PAIE_CHAUFFEURS");
    const Id uncomputed = period(d, "2025-04");
    set_status(d, "SUSPENDU");  // before the computation test
    EXPECT_EQ(settle_error(a, nullptr, uncomputed).key(), "errors.payroll_suspended");
    // Archived is not treated like suspended: the same call now gets as far as the computation
    // test.
    set_status(d, "ARCHIVE");
    EXPECT_EQ(settle_error(a, nullptr, uncomputed).key(), "errors.period_not_computed");
    // Back on the computed period p, nothing is left to refuse but the amount.
    EXPECT_EQ(settle_error(a).key(), "errors.amount_must_be_positive");
    // Text that is no number has its own key, distinct from a number that is not positive.
    a.amount = "abc";
    EXPECT_EQ(settle_error(a).key(), "errors.invalid_amount");
    a.amount = "10";
    a.reference = QStringLiteral("   ");
    // This mode needs a reference, and one made of spaces does not count.
    a.mode = "VIREMENT";
    EXPECT_EQ(settle_error(a).key(), "errors.reference_required");
    // settle() starts from a mode code, so an id that no mode has is given to the ledger directly.
    const auto unknown_mode = business_error([&] {
        write([&](db::Session& s) { dps::ledger.record_payment(s, actor, p, money_of("10"), 9999); });
    });
    EXPECT_EQ(unknown_mode.param("entity").text(), "MODES_PAIEMENT");
    // None of the refusals above left a row behind.
    EXPECT_EQ(count("REGLEMENTS_CHAUFFEURS"), 0);
    a.mode = "ESPECES";  // an archived driver's computed month is still paid; blank reference: none
    EXPECT_EQ(row<ReglementChauffeur>(settle(a).id).reference, std::nullopt);
    // 990 of the 1000 is still unpaid and the same payment has just been accepted, so the closing
    // alone explains the refusal.
    close(p);
    EXPECT_EQ(settle_error(a).key(), "errors.period_closed");
}

TEST_F(DriverSettlementTest, InactivePaymentModeIsRefusedAsAtTheCashDesk) {
    write([&](db::Session& s) { s.exec("UPDATE \"MODES_PAIEMENT\" SET actif = 0 WHERE code = 'ESPECES'"); });
    EXPECT_EQ(settle_error(PayArgs{}).key(), "errors.payment_mode_inactive");
    EXPECT_EQ(count("REGLEMENTS_CHAUFFEURS"), 0);
}

TEST_F(DriverSettlementTest, DateDefaultsToTodayAndOtherwiseIsStoredAsGiven) {
    // A day other than the 31 March that PayArgs carries by default, so the stored date can only
    // have come from the clock.
    clock::FixedClock at(clock::wall(QDate(2025, 4, 2), QTime(9, 0)));
    PayArgs a;
    a.when = std::nullopt;
    EXPECT_EQ(settle(a).date_reglement, QDate(2025, 4, 2));
    a.when = QDate(2024, 12, 1);
    EXPECT_EQ(row<ReglementChauffeur>(settle(a).id).date_reglement, QDate(2024, 12, 1));
}

TEST_F(DriverSettlementTest, CancellationRaisesTheRemainingAmountOnceAndWaitsForAReopening) {
    PayArgs a;
    a.amount = "400";
    const Id r = settle(a).id;
    EXPECT_EQ(summary(p).reste(), dec("600"));
    close(p);
    // A closed period blocks cancellations as well as payments; the same id goes through once the
    // period is reopened.
    EXPECT_EQ(refusal([&](db::Session& s) { dps::ledger.cancel_payment(s, actor, r, QStringLiteral("x")); }),
              "errors.period_closed");
    reopen(p);
    cancel(r, QStringLiteral(" doublon "));
    // The row stays, marked as cancelled; it is not deleted.
    EXPECT_EQ(row<ReglementChauffeur>(r).statut, "ANNULE");
    EXPECT_EQ(summary(p).reste(), dec("1000"));
    // The amount due was 1000 all along. The cancellation only stops the 400 from counting as
    // paid, which takes the remaining amount from 600 back to 1000.
    EXPECT_EQ(row<models::PeriodePaieChauffeur>(p).net_du, dec("1000"));
    const auto record = journal("PERIODES_PAIE_CHAUFFEURS").back();
    EXPECT_EQ(record.action, "ANNULATION_REGLEMENT");
    EXPECT_EQ(record.entite_id, QString::number(p));
    EXPECT_EQ(record.details,
              QStringLiteral(R"({"reglement_id": %1, "montant": "400.00", "motif": " doublon "})").arg(r));
    // A second cancellation must not give the 400 back twice.
    EXPECT_EQ(refusal([&](db::Session& s) { dps::ledger.cancel_payment(s, actor, r, QStringLiteral("x")); }),
              "errors.already_cancelled");
    // Unknown id and blank reason together: the reason is tested before the payment is looked up.
    EXPECT_EQ(
        refusal([&](db::Session& s) { dps::ledger.cancel_payment(s, actor, 9999, QStringLiteral(" ")); }),
        "errors.reason_required");
    EXPECT_EQ(
        refusal([&](db::Session& s) { dps::ledger.cancel_payment(s, actor, 9999, QStringLiteral("x")); }),
        "errors.not_found");
    // This payment is already cancelled, yet the permission is what gets refused, so it is tested
    // before the payment's state.
    const auto clerk = actor_with({"paie_chauffeurs.voir"});
    EXPECT_EQ(refusal([&](db::Session& s) { dps::ledger.cancel_payment(s, clerk, r, QStringLiteral("x")); }),
              "errors.permission_denied");
}

}  // namespace
}  // namespace darsova::testing::driver_pay
