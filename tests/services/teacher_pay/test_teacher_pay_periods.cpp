// Teacher pay months: opened on first view, adjustments with their audit record, withdrawal of
// the current calculation, and the closed month that refuses changes.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "test_teacher_pay_fixture.h"

namespace darsova::testing::teacher_pay {
namespace {

using Pairs = std::vector<std::pair<QString, QString>>;

// Drives the teacher pay services through the sessions and helpers of the shared fixture, then
// checks what they left behind: the month's row, its audit records and its current calculation. A
// month is first opened with period(), and its id is what the adjustment, calculation and closing
// steps work on. Refusals are checked by error key and often by parameters too, followed in
// several tests by a row count or a re-read showing that the refused call stored nothing. Closing
// is set up here by a direct update, so that these tests don't depend on the closing service.
class TeacherPayPeriodTest : public TeacherPayTest {
  protected:
    // Changes the status column alone: no calculation is needed first, and the helper itself
    // writes no closing row or audit record.
    void close(Id period_id) {
        write([&](db::Session& s) {
            s.exec("UPDATE PERIODES_REMUNERATION_ENSEIGNANTS SET statut = 'CLOTUREE' WHERE id = ?",
                   period_id);
        });
    }
};

TEST_F(TeacherPayPeriodTest, FirstViewOpensTheMonthOnceWithoutAuditRecord) {
    const Id first = period(prof, "2024-10");
    // Asking again for the same teacher and month must return the stored row's id, not a second
    // row.
    EXPECT_EQ(period(prof, "2024-10"), first);
    const auto p = period_row(first);
    EXPECT_EQ(p.statut, "OUVERTE");
    EXPECT_EQ(p.primes.to_string(), "0.00");
    EXPECT_EQ(p.indemnites.to_string(), "0.00");
    EXPECT_EQ(p.retenues.to_string(), "0.00");
    // Opening happens as a side effect of looking at a month, so it leaves no audit record; tests
    // that count records rely on this.
    EXPECT_TRUE(journal("PERIODES_REMUNERATION_ENSEIGNANTS").empty());
    EXPECT_FALSE(current(first).has_value());
}

TEST_F(TeacherPayPeriodTest, UnknownTeacherIsNotFoundAndNothingIsCreated) {
    const auto e = business_error([&] { period(987654, "2024-10"); });
    EXPECT_EQ(e.key(), "errors.not_found");
    // A not_found error names the table as its entity and carries the id as text.
    EXPECT_EQ(param_texts(e), (Pairs{{"entity", "ENSEIGNANTS"}, {"id", "987654"}}));
    EXPECT_EQ(count("PERIODES_REMUNERATION_ENSEIGNANTS"), 0);
}

// Opening on first view writes: a read session is refused at once, not only on the day a month
// happens to be missing.
TEST_F(TeacherPayPeriodTest, OpeningAMonthNeedsAWriteSessionEvenWhenItExists) {
    // October exists and November does not, so the loop meets both cases: a month that could
    // simply be returned and one that would have to be inserted.
    period(prof, "2024-10");
    for (const char* mois : {"2024-10", "2024-11"})
        EXPECT_THROW(read([&](db::Session& s) { return tps::ledger.get_period(s, actor, prof, mois); }),
                     std::logic_error)
            << mois;
    // October is still the single row, so the refused call for November opened nothing.
    EXPECT_EQ(count("PERIODES_REMUNERATION_ENSEIGNANTS"), 1);
}

// A month that is no month ("2025-13") is refused where it comes in, before it is stored or
// turned into dates: a stored one would only fail later, far from its cause.
TEST_F(TeacherPayPeriodTest, EveryEntryTakingAMonthRefusesAnInvalidOne) {
    // The teacher is given a monthly salary first, so the refusals below come from the month text
    // and not from missing pay terms.
    monthly(prof, "3000");
    // Each lambda opens the kind of session its entry point works with: month_overview may open
    // months and gets a write session, while the three lookups get a read session.
    const struct {
        const char* name;
        std::function<void(const QString&)> call;
    } entries[] = {
        {"get_period", [&](const QString& m) { period(prof, m); }},
        {"month_overview",
         [&](const QString& m) { write([&](db::Session& s) { tps::ledger.month_overview(s, actor, m); }); }},
        {"pending_hours",
         [&](const QString& m) { read([&](db::Session& s) { tps::pending_hours(s, prof, m); }); }},
        {"convention_for_month",
         [&](const QString& m) { read([&](db::Session& s) { tps::convention_for_month(s, prof, m); }); }},
        {"salary_for_month",
         [&](const QString& m) { read([&](db::Session& s) { tps::salary_for_month(s, prof, m); }); }},
    };
    // Five entry points times five texts make 25 refusals. "2025-1" is among them because the
    // month number must have two digits: January is "2025-01".
    for (const auto& entry : entries)
        for (const char* bad : {"2025-13", "2025-00", "2025-1", "", "abc"}) {
            const auto e = business_error([&] { entry.call(QString(bad)); });
            EXPECT_EQ(e.key(), "errors.invalid_month") << entry.name << " " << bad;
            // The error hands back the text exactly as it came in, even when it is empty.
            EXPECT_EQ(param_texts(e), (Pairs{{"value", bad}})) << entry.name << " " << bad;
        }
    // Neither get_period nor month_overview, the two entries here that can open a month, left a
    // row behind.
    EXPECT_EQ(count("PERIODES_REMUNERATION_ENSEIGNANTS"), 0);
}

// The same for the dates the pay services take: an empty or impossible date never reaches a
// required date column.
TEST_F(TeacherPayPeriodTest, EveryEntryTakingADateRefusesAnInvalidOne) {
    const Id p = period(prof, "2024-10");
    computed(p, "MENSUEL", "1000");
    const Id cash = mode();
    // One total over the four tables that the entries below write to, so a row slipping into one
    // of them changes the figure.
    const auto rows = [&] {
        return count("CONVENTIONS_REMUNERATION_ENSEIGNANTS") + count("HISTORIQUE_SALAIRES_ENSEIGNANTS") +
               count("AVANCES_ENSEIGNANTS") + count("REGLEMENTS_ENSEIGNANTS");
    };
    // Counted after the setup, so that rows stored by the helpers are not mistaken for rows stored
    // by a refused call.
    const auto before = rows();
    const struct {
        const char* name;
        std::function<void(const QDate&)> call;
    } entries[] = {
        {"save_convention", [&](const QDate& d) { convention(prof, "MENSUEL", d); }},
        {"set_monthly_salary", [&](const QDate& d) { salary(prof, "3000", d); }},
        {"record_advance",
         [&](const QDate& d) {
             write([&](db::Session& s) {
                 tps::ledger.record_advance(s, actor, prof, money_of(QString("100")), cash, d);
             });
         }},
        {"record_payment",
         [&](const QDate& d) {
             write([&](db::Session& s) {
                 tps::ledger.record_payment(s, actor, p, money_of(QString("100")), cash, d);
             });
         }},
    };
    // Qt builds QDate(2024, 2, 30) without raising anything; the result is just not valid, like
    // the null QDate(). The services therefore have to test the date themselves.
    for (const auto& entry : entries)
        for (const QDate& bad : {QDate(), QDate(2024, 2, 30)})
            EXPECT_EQ(business_error([&] { entry.call(bad); }).key(), "errors.invalid_date")
                << entry.name << " " << bad.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(rows(), before);
}

TEST_F(TeacherPayPeriodTest, AdjustmentsAreReadAsAmountsAndNeverNegative) {
    const Id p = period(prof, "2024-10");
    // Three forms of input in one call. "10.005" is rounded half up to 10.01, where rounding half
    // to even would give 10.00. "1 250,50" has a space between thousands and a decimal comma, and
    // is read as 1250.50. Decimal(3) gains its two decimals.
    adjust(p, "10.005", "1 250,50", Decimal(3));
    auto row = period_row(p);
    EXPECT_EQ(row.primes.to_string(), "10.01");
    EXPECT_EQ(row.indemnites.to_string(), "1250.50");
    EXPECT_EQ(row.retenues.to_string(), "3.00");
    for (int which = 0; which < 3; ++which) {
        std::array<i18n::Value, 3> values = {"1", "1", "1"};
        // One position at a time is negative while the other two stay valid, so each of the three
        // amounts is shown to be checked by itself.
        values[which] = -1;
        const auto e = business_error([&] { adjust(p, values[0], values[1], values[2]); });
        EXPECT_EQ(e.key(), "errors.amount_must_be_positive") << which;
    }
    // In the last two rounds the first amount was a valid 1. Finding 10.01 still in place shows
    // that a refused call does not store the amounts that were acceptable.
    EXPECT_EQ(period_row(p).primes.to_string(), "10.01");
    // The one record belongs to the first, accepted call; the three refused ones left none.
    EXPECT_EQ(journal("PERIODES_REMUNERATION_ENSEIGNANTS").size(), 1u);
}

TEST_F(TeacherPayPeriodTest, AdjustmentsWithdrawTheCalculationAndAreAudited) {
    const Id p = period(prof, "2024-10");
    const Id calc = computed(p, "MENSUEL", "4500.00");
    // The empty middle value counts as zero, which the audit record below shows as "0.00".
    adjust(p, 500, {}, "150");
    EXPECT_EQ(period_row(p).statut, "OUVERTE");
    EXPECT_FALSE(current(p).has_value());
    // Withdrawing keeps the calculation's row and clears its courant flag, so the earlier figure
    // can still be looked up by id.
    EXPECT_FALSE(row<models::CalculRemunerationEnseignant>(calc).courant);
    const auto records = journal("PERIODES_REMUNERATION_ENSEIGNANTS");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].action, "AJUSTEMENTS");
    EXPECT_EQ(records[0].entite_id, QString::number(p));
    // Both lists hold the totals in the order primes, indemnites, retenues, written as text with
    // two decimals.
    EXPECT_EQ(records[0].details,
              R"({"avant": ["0.00", "0.00", "0.00"], "apres": ["500.00", "0.00", "150.00"]})");

    adjust(p, {});  // the month alone resets the three totals
    const auto reset = period_row(p);
    EXPECT_EQ(reset.primes.to_string(), "0.00");
    EXPECT_EQ(reset.retenues.to_string(), "0.00");
    // Resetting to zero is a change like the others and gets its own record.
    EXPECT_EQ(journal("PERIODES_REMUNERATION_ENSEIGNANTS").size(), 2u);
}

TEST_F(TeacherPayPeriodTest, ClosedMonthIsReportedBeforeTheAmountsAreRead) {
    const Id p = period(prof, "2024-10");
    close(p);
    // An amount of -1 is refused in an open month as well, with another key. Getting period_closed
    // here proves that the status is tested before the amounts.
    const auto e = business_error([&] { adjust(p, "-1"); });
    EXPECT_EQ(e.key(), "errors.period_closed");
    EXPECT_EQ(param_texts(e), (Pairs{{"month", "2024-10"}}));
}

TEST_F(TeacherPayPeriodTest, PermissionsComeFirst) {
    const Id p = period(prof, "2024-10");
    const auto viewer = actor_with({"paie_enseignants.voir"});
    const auto nobody = actor_with({});
    EXPECT_EQ(business_error([&] {
                  // No period has the id 424242. The answer is still permission_denied, so the
                  // right is tested before the lookup and the caller does not learn whether the id
                  // exists. Being allowed to view is not enough to adjust.
                  write([&](db::Session& s) { tps::set_adjustments(s, viewer, 424242, Money(1)); });
              }).key(),
              "errors.permission_denied");
    EXPECT_EQ(business_error([&] {
                  write([&](db::Session& s) { tps::ledger.get_period(s, nobody, 424242, "2024-10"); });
              }).key(),
              "errors.permission_denied");
    // With the fixture's own actor the same unknown id gets past the permission test and is
    // reported as not found.
    const auto e = business_error([&] { adjust(424242, 1); });
    EXPECT_EQ(param_texts(e), (Pairs{{"entity", "PERIODES_REMUNERATION_ENSEIGNANTS"}, {"id", "424242"}}));
    // Asking for the current calculation of an unknown period gives an empty result, the same as
    // for a month not yet computed.
    EXPECT_FALSE(current(424242).has_value());
    EXPECT_FALSE(current(p).has_value());
}

}  // namespace
}  // namespace darsova::testing::teacher_pay
