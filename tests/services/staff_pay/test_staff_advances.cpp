// Staff advances: recorded on their own, charged in parts to computed months of the same person
// within the advance's balance and the month's rest.
#include <gtest/gtest.h>

#include "test_staff_fixture.h"

namespace darsova::testing::staff {
namespace {

// Two limits hold for each charge: what is left of the advance and what is left to pay on the
// month. The test moves both by known amounts and asks for one cent more.
TEST_F(StaffTest, AnAdvanceChargedInPartsAndItsLimits) {
    // The advance below is recorded without a date, so its date is the clock's day, 2 May 2025.
    clock::FixedClock clock(QDateTime(QDate(2025, 5, 2), QTime(8, 0)));
    const Id staff_id = person("Alami", "Sara", "800");
    const Id march = computed_month("800", staff_id);
    const Id april = period(staff_id, "2025-04");
    compute(april);
    const Id a = write([&](db::Session& s) {
        return sps::ledger.record_advance(s, actor, staff_id, money_of("1000"), mode()).id;
    });
    EXPECT_EQ(row<models::AvancePersonnel>(a).date_avance, QDate(2025, 5, 2));
    EXPECT_EQ(journal("PERSONNEL_SALARIE").back().details, R"({"montant": "1000.00", "motif": null})");

    // Expects each charge to be refused. These attempts use up neither limit, so the figures below
    // come from the two accepted charges alone.
    const auto charging = [&](Id period_id, const char* amount) {
        return refusal(
            [&](db::Session& s) { sps::ledger.impute_advance(s, actor, a, period_id, money_of(amount)); });
    };
    // Above the rest (800) but within the balance; above both reports the balance first.
    auto e = charging(march, "800.01");
    EXPECT_EQ(e.key(), "errors.imputation_exceeds_due");
    EXPECT_EQ(e.param("rest").text(), "800.00");
    e = charging(march, "1000.01");
    EXPECT_EQ(e.key(), "errors.imputation_exceeds_advance");
    EXPECT_EQ(e.param("balance").text(), "1000.00");

    // 600 + 400 uses the whole 1000.00 of the advance. March keeps 800 - 600 = 200.00 to pay.
    impute(a, march, "600");
    impute(a, april, "400");
    EXPECT_EQ(read([&](db::Session& s) { return sps::ledger.advance_imputed(s, a); }), dec("1000.00"));
    EXPECT_EQ(read([&](db::Session& s) { return sps::ledger.advance_balance(s, a); }), dec("0.00"));
    // March could still take 200.00, so a single cent is refused only because the advance is used
    // up.
    e = charging(march, "0.01");
    EXPECT_EQ(e.key(), "errors.imputation_exceeds_advance");
    EXPECT_EQ(e.param("balance").text(), "0.00");
    EXPECT_EQ(summary(march).reste(), dec("200.00"));

    // Charged to the month's rest exactly: paid through advances alone.
    const Id b = advance(staff_id, "200");
    impute(b, march, "200");
    EXPECT_EQ(summary(march).statut, "PAYE");
    // The charge is journalled under the month it was charged to, with the advance's id in the
    // details.
    EXPECT_EQ(journal("PERIODES_PAIE_PERSONNEL").back().details,
              QStringLiteral(R"({"avance_id": %1, "montant": "200.00"})").arg(b));
}

// Each case has a fault that an earlier case did not reach, and often a later one as well, so the
// key returned fixes the place of each check.
TEST_F(StaffTest, ImputationRefusalsComeInTheirOrder) {
    const Id owner = person("Alami", "Sara");
    const Id other = person("Bennani", "Ali");
    const Id a = advance(owner, "300");
    const Id others_closed = computed_month("3000", other);
    close(others_closed);
    const Id others_open = period(other, "2025-04");
    compute(others_open);
    // Opened but not computed: it has no net yet, so there is nothing an advance could be measured
    // against.
    const Id own_uncomputed = period(owner, "2025-04");
    // The order shown is advance found, month found, month open, same person, month computed. The
    // zero amounts in the last three rows would be refused too, which places the amount after all
    // of these.
    const struct {
        Id advance;
        Id period;
        const char* amount;
        const char* refusal;
    } cases[] = {
        {9999, others_closed, "1", "errors.not_found"},
        {a, 9999, "1", "errors.not_found"},
        {a, others_closed, "0", "errors.period_closed"},
        {a, others_open, "0", "errors.advance_other_person"},
        {a, own_uncomputed, "0", "errors.period_not_computed"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(refusal([&](db::Session& s) {
                      sps::ledger.impute_advance(s, actor, c.advance, c.period, money_of(c.amount));
                  }).key(),
                  c.refusal);
    compute(own_uncomputed);
    EXPECT_EQ(refusal([&](db::Session& s) {
                  // 0.004 is above zero as typed but rounds to 0.00. The test for a positive
                  // amount is made on the rounded value.
                  sps::ledger.impute_advance(s, actor, a, own_uncomputed, money_of("0.004"));
              }).key(),
              "errors.amount_must_be_positive");
    // An advance not "VALIDE" has nothing left to charge.
    write([&](db::Session& s) {
        s.exec("UPDATE \"AVANCES_PERSONNEL\" SET statut = 'ANNULEE' WHERE id = ?", a);
    });
    // The month is computed and nothing has been charged to the advance of 300.00, so 1 would fit
    // if the status were not taken into account.
    EXPECT_EQ(refusal([&](db::Session& s) {
                  sps::ledger.impute_advance(s, actor, a, own_uncomputed, money_of("1"));
              }).key(),
              "errors.imputation_exceeds_advance");
    // None of the refused charges left a row.
    EXPECT_EQ(count("IMPUTATIONS_AVANCES_PERSONNEL"), 0);
}

TEST_F(StaffTest, RecordingAnAdvanceLooksUpBeforeReadingTheAmount) {
    const Id staff_id = person();
    set_status(staff_id, "SUSPENDU");  // an advance may be paid all the same
    // Zero is a wrong amount in all three refusals that follow. Here the missing person is
    // reported instead, so the person is looked up first.
    EXPECT_EQ(param_texts(refusal([&](db::Session& s) {
                  sps::ledger.record_advance(s, actor, 9999, money_of("0"), mode());
              })),
              (std::vector<std::pair<QString, QString>>{{"entity", "PERSONNEL_SALARIE"}, {"id", "9999"}}));
    // The person exists now and the mode does not: the mode is also looked up before the amount is
    // judged.
    EXPECT_EQ(
        refusal([&](db::Session& s) { sps::ledger.record_advance(s, actor, staff_id, money_of("0"), 9999); })
            .param("entity")
            .text(),
        "MODES_PAIEMENT");
    EXPECT_EQ(refusal([&](db::Session& s) {
                  sps::ledger.record_advance(s, actor, staff_id, money_of("0"), mode());
              }).key(),
              "errors.amount_must_be_positive");
    // Being allowed to see staff pay is not enough to record an advance; the amount and the mode
    // are valid here.
    const auto viewer = actor_with({"paie_personnel.voir"});
    EXPECT_EQ(business_error([&] {
                  write([&](db::Session& s) {
                      sps::ledger.record_advance(s, viewer, staff_id, money_of("10"), mode());
                  });
              }).key(),
              "errors.permission_denied");

    // Two advances share a date so that the order within one day is tested too.
    const Id older = advance(staff_id, "100", QDate(2025, 1, 10));
    const Id newer = advance(staff_id, "50", QDate(2025, 2, 10));
    const Id same_day = advance(staff_id, "20", QDate(2025, 2, 10));
    std::vector<std::tuple<Id, Decimal, Decimal>> seen;
    for (const auto& [a, imputed, balance] :
         read([&](db::Session& s) { return sps::ledger.advances(s, staff_id); }))
        seen.emplace_back(a.id, imputed.decimal(), balance.decimal());
    // Latest date first, and within a day the one recorded last comes first. Nothing has been
    // charged, so each balance equals the advance's full amount.
    EXPECT_EQ(seen, (std::vector<std::tuple<Id, Decimal, Decimal>>{{same_day, dec("0.00"), dec("20.00")},
                                                                   {newer, dec("0.00"), dec("50.00")},
                                                                   {older, dec("0.00"), dec("100.00")}}));
    // A person who does not exist gives an empty list here, where recording an advance for them is
    // refused.
    EXPECT_TRUE(read([&](db::Session& s) { return sps::ledger.advances(s, 9999); }).empty());
}

}  // namespace
}  // namespace darsova::testing::staff
