// Driver pay months opened on first use, and their bonus, allowance and deduction lines.
#include <gtest/gtest.h>

#include <stdexcept>

#include "test_driver_pay_fixture.h"

namespace darsova::testing::driver_pay {
namespace {

using models::ElementPaieChauffeur;
using models::PeriodePaieChauffeur;

// Follows a month from its opening on first use through each way of changing its lines: adding
// one, removing one, or replacing them all by three totals. Each accepted change clears the stored
// net, so the month must be computed again, while a refused change leaves lines and net untouched.
// Changes are journaled on the month, opening it is not. A closed month accepts no change until it
// is reopened.
class DriverPayPeriodTest : public DriverPayTest {
  protected:
    // Sorting by id gives the lines in the order they were added, which the tests rely on when
    // they index the result.
    std::vector<ElementPaieChauffeur> lines(Id period_id) {
        return read([&](db::Session& s) {
            return db::select<ElementPaieChauffeur>(s, "WHERE periode_id = ? ORDER BY id", period_id);
        });
    }
    // The totals go in the order bonuses, allowances, deductions, and may be numbers or typed
    // text, which money_of reads.
    void adjust(Id period_id, const i18n::Value& p, const i18n::Value& i, const i18n::Value& r) {
        write([&](db::Session& s) {
            dps::ledger.set_adjustments(s, actor, period_id, money_of(p), money_of(i), money_of(r));
        });
    }
};

TEST_F(DriverPayPeriodTest, FirstUseOpensTheMonthOnceWithoutAudit) {
    const Id d = driver();
    const Id p = period(d, "2025-03");
    // Asking again returns the same month and does not open a second one, as the count below
    // confirms.
    EXPECT_EQ(period(d, "2025-03"), p);
    const auto stored = row<PeriodePaieChauffeur>(p);
    EXPECT_EQ(stored.statut, "OUVERTE");
    EXPECT_EQ(stored.mois, "2025-03");
    EXPECT_FALSE(stored.net_du.has_value());
    // The totals of a new month are zero while its net is null, so the net and not the totals
    // tells whether it was computed.
    EXPECT_EQ(stored.total_primes, dec("0.00"));
    EXPECT_EQ(count("PERIODES_PAIE_CHAUFFEURS"), 1);
    EXPECT_TRUE(journal("PERIODES_PAIE_CHAUFFEURS").empty());
    EXPECT_EQ(summary(p).statut, "NON_CALCULEE");

    const auto viewer_less = actor_with({});
    // The driver does not exist either: the permission is checked first.
    EXPECT_EQ(refusal([&](db::Session& s) { dps::ledger.get_period(s, viewer_less, 9999, "2025-03"); }),
              "errors.permission_denied");
    const auto e = business_error([&] { period(9999); });
    EXPECT_EQ(e.key(), "errors.not_found");
    // The refusal names the drivers' table, since it is the driver and not the month that is
    // missing.
    EXPECT_EQ(e.param("entity").text(), "CHAUFFEURS");
}

TEST_F(DriverPayPeriodTest, ReadersThatOpenMonthsDemandAWriteSession) {
    const Id d = driver();
    salary(d, "1000", QDate(2025, 1, 1));
    const Id p = period(d, "2025-03");
    // Even when the month exists: a read session must fail at once, not on the first new month.
    EXPECT_THROW(read([&](db::Session& s) { dps::ledger.get_period(s, actor, d, "2025-03"); }),
                 std::logic_error);
    // No April month exists here, so the overview would have to open one; it fails as a
    // programming error, not as a business refusal, and the count below shows nothing was opened.
    EXPECT_THROW(read([&](db::Session& s) { dps::ledger.month_overview(s, actor, "2025-04"); }),
                 std::logic_error);
    EXPECT_EQ(count("PERIODES_PAIE_CHAUFFEURS"), 1);
    // The summary only reads, so a read session is enough for it.
    EXPECT_EQ(read([&](db::Session& s) { return dps::ledger.summary(s, p).period_id; }), p);
}

TEST_F(DriverPayPeriodTest, AddedLineIsTrimmedAuditedAsReceivedAndVoidsTheComputation) {
    const Id p = computed_month("1000");
    ASSERT_TRUE(row<PeriodePaieChauffeur>(p).net_du.has_value());
    // The typed amount has a space between thousands and a decimal comma; it is read as 1234.565
    // and the half cent is rounded up to 1234.57.
    const Id e = element(p, "PRIME", "1 234,565", "  Prime de Ramadan ");
    const auto line = row<ElementPaieChauffeur>(e);
    EXPECT_EQ(line.libelle, "Prime de Ramadan");
    EXPECT_EQ(line.montant, dec("1234.57"));
    EXPECT_EQ(line.utilisateur_id, actor.id);
    // The month had a net before the line was added; it is dropped at once, not at the next
    // computation.
    EXPECT_FALSE(row<PeriodePaieChauffeur>(p).net_du.has_value());
    EXPECT_EQ(summary(p).statut, "NON_CALCULEE");
    const auto record = journal("PERIODES_PAIE_CHAUFFEURS").back();
    EXPECT_EQ(record.action, "ELEMENT_PAIE");
    EXPECT_EQ(record.entite_id, QString::number(p));
    // The journal keeps the label with its spaces, while the line holds it trimmed; the amount is
    // the rounded one in both.
    EXPECT_EQ(record.details, R"({"type": "PRIME", "libelle": "  Prime de Ramadan ", "montant": "1234.57"})");
}

TEST_F(DriverPayPeriodTest, AddRefusalsLeaveTheMonthUnchanged) {
    const Id p = computed_month("1000");
    const auto clerk = actor_with({"paie_chauffeurs.voir"});
    // Several rows break more than one rule, so the expected key also shows the order of the
    // checks. The first has no permission, an unknown month, an unknown kind and a zero amount,
    // and reports the permission; the fourth has a blank label and a zero amount, and reports the
    // label.
    const struct {
        const services::Actor* who;
        Id period_id;
        const char* kind;
        std::optional<QString> label;
        const char* amount;
        const char* key;
    } cases[] = {
        {&clerk, 9999, "BONUS", "x", "0", "errors.permission_denied"},
        {&actor, 9999, "PRIME", "x", "10", "errors.not_found"},
        {&actor, p, "BONUS", "x", "10", "errors.invalid_status"},
        {&actor, p, "PRIME", QString("   "), "0", "errors.field_required"},
        {&actor, p, "PRIME", std::nullopt, "10", "errors.field_required"},
        {&actor, p, "PRIME", "x", "0", "errors.amount_must_be_positive"},
        {&actor, p, "RETENUE", "x", "dix", "errors.invalid_amount"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(refusal([&](db::Session& s) {
                      // The amount is read inside the callback, so an unreadable one such as "dix"
                      // is caught as a refusal like the others.
                      dps::ledger.add_element(s, *c.who, c.period_id, c.kind, c.label, money_of(c.amount));
                  }),
                  c.key)
            << c.key;
    EXPECT_TRUE(lines(p).empty());
    // The month was computed before the loop and still is: a refused line must not void the net.
    EXPECT_TRUE(row<PeriodePaieChauffeur>(p).net_du.has_value());
}

TEST_F(DriverPayPeriodTest, RemovedLineIsAuditedAndDeleted) {
    const Id p = computed_month("1000");
    const Id e = element(p, "RETENUE", "20", "Retard");
    // Computed again here because adding the line cleared the net; the null net checked below is
    // then the work of the removal alone.
    compute(p);
    write([&](db::Session& s) { dps::ledger.remove_element(s, actor, e); });
    EXPECT_TRUE(lines(p).empty());
    EXPECT_FALSE(row<PeriodePaieChauffeur>(p).net_du.has_value());
    const auto record = journal("PERIODES_PAIE_CHAUFFEURS").back();
    EXPECT_EQ(record.action, "SUPPRESSION_ELEMENT");
    // The line is deleted for good, so the journal entry is what keeps its label and amount.
    EXPECT_EQ(record.details, R"({"libelle": "Retard", "montant": "20.00"})");
    const auto e2 =
        business_error([&] { write([&](db::Session& s) { dps::ledger.remove_element(s, actor, e); }); });
    // A second removal of the same line is refused, and the refusal names the lines' table, not
    // the months'.
    EXPECT_EQ(e2.param("entity").text(), "ELEMENTS_PAIE_CHAUFFEURS");
    EXPECT_EQ(compute(p).total_retenues, dec("0.00"));
}

TEST_F(DriverPayPeriodTest, AdjustmentsReplaceLinesByTotalsAndJournalTheRemovedLines) {
    const Id p = computed_month("1000");
    const Id b1 = element(p, "PRIME", "100", "Assiduité");
    const Id b2 = element(p, "PRIME", "50.50", "Ramadan");
    const Id a1 = element(p, "INDEMNITE", "30", "Carburant");
    compute(p);
    // A total of zero leaves no line, so the three lines become two: a bonus of 150 in place of
    // 100 + 50.50, and a deduction of 20. The allowance of 30 disappears.
    adjust(p, 150, 0, "20");
    const auto after = lines(p);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].type, "PRIME");
    // The caller gives no label for a total; the ledger supplies a fixed one for each kind.
    EXPECT_EQ(after[0].libelle, "إجمالي المنح");
    EXPECT_EQ(after[0].montant, dec("150.00"));
    EXPECT_EQ(after[1].type, "RETENUE");
    EXPECT_EQ(after[1].libelle, "إجمالي الاقتطاعات");
    EXPECT_EQ(after[1].montant, dec("20.00"));
    EXPECT_FALSE(row<PeriodePaieChauffeur>(p).net_du.has_value());
    // The lines are gone from the table, not from the journal.
    const auto record = journal("PERIODES_PAIE_CHAUFFEURS").back();
    EXPECT_EQ(record.action, "AJUSTEMENTS");
    EXPECT_EQ(
        record.details,
        QStringLiteral(R"({"primes": "150.00", "indemn": "0.00", "retenues": "20.00", "lignes_supprimees": [)"
                       R"({"id": %1, "type": "PRIME", "libelle": "Assiduité", "montant": "100.00"}, )"
                       R"({"id": %2, "type": "PRIME", "libelle": "Ramadan", "montant": "50.50"}, )"
                       R"({"id": %3, "type": "INDEMNITE", "libelle": "Carburant", "montant": "30.00"}]})")
            .arg(b1)
            .arg(b2)
            .arg(a1));
    // 1000 + 150 - 20 = 1130: only the new totals count, nothing of the lines they replaced.
    EXPECT_EQ(compute(p).net_du, dec("1130.00"));
}

TEST_F(DriverPayPeriodTest, AdjustmentsCheckEveryTotalBeforeChangingAnything) {
    const Id p = computed_month("1000");
    element(p, "PRIME", "100", "Assiduité");
    compute(p);
    EXPECT_EQ(refusal([&](db::Session& s) {
                  // The faulty total comes last, after two valid ones. If each were applied as it
                  // was checked, the bonus of 100 would already have become 500 when the refusal
                  // came.
                  dps::ledger.set_adjustments(s, actor, p, money_of("500"), money_of("10"), money_of("-1"));
              }),
              "errors.amount_must_be_positive");
    EXPECT_EQ(refusal([&](db::Session& s) {
                  dps::ledger.set_adjustments(s, actor, p, money_of("500"), money_of("x"), money_of("1"));
              }),
              "errors.invalid_amount");
    ASSERT_EQ(lines(p).size(), 1u);
    EXPECT_EQ(lines(p)[0].montant, dec("100"));
    EXPECT_TRUE(row<PeriodePaieChauffeur>(p).net_du.has_value());
    // The same totals again still void the computation.
    adjust(p, "100", 0, 0);
    // The second call replaces the line left by the first, so one line remains and not two.
    adjust(p, "100", 0, 0);
    EXPECT_EQ(lines(p).size(), 1u);
    EXPECT_FALSE(row<PeriodePaieChauffeur>(p).net_du.has_value());
}

TEST_F(DriverPayPeriodTest, ClosedMonthRefusesElementChangesUntilReopened) {
    const Id p = computed_month("1000");
    const Id e = element(p, "PRIME", "100");
    // The new line cleared the net, and a month can only be closed once computed.
    compute(p);
    close(p);
    // Runs one change in its own write session and checks that the refusal names the closed month,
    // so that the three ways of changing lines are held to the same rule.
    const auto closed = [&](auto fn) {
        const auto err = business_error([&] { write(fn); });
        EXPECT_EQ(err.key(), "errors.period_closed");
        EXPECT_EQ(err.param("month").text(), "2025-03");
    };
    closed([&](db::Session& s) { dps::ledger.add_element(s, actor, p, "PRIME", "x", money_of("1")); });
    closed([&](db::Session& s) { dps::ledger.remove_element(s, actor, e); });
    closed([&](db::Session& s) { dps::ledger.set_adjustments(s, actor, p, Money(1), Money(0), Money(0)); });
    reopen(p);
    EXPECT_NO_THROW(element(p, "PRIME", "5"));
}

}  // namespace
}  // namespace darsova::testing::driver_pay
