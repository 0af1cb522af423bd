// Teacher pay conventions and monthly salaries: validation, the dated histories, the row that
// governs a month, and the computed months a later change sends back to be computed.
#include <gtest/gtest.h>

#include "darsova/services/common.h"
#include "darsova/services/teacher_pay/conventions.h"
#include "test_teacher_pay_fixture.h"

namespace darsova::testing::teacher_pay {
namespace {

using Pairs = std::vector<std::pair<QString, QString>>;

// The month lookups are tied to the fixture's teacher, so each test builds that teacher's history
// and then asks which row governs a given month.
class TeacherPayConventionTest : public TeacherPayTest {
  protected:
    // The result is empty when no convention governs the month, which is a normal answer here and
    // not an error.
    std::optional<models::ConventionRemunerationEnseignant> for_month(const QString& mois) {
        return read([&](db::Session& s) { return tps::convention_for_month(s, prof, mois); });
    }
    std::optional<models::HistoriqueSalaireEnseignant> salary_in(const QString& mois) {
        return read([&](db::Session& s) { return tps::salary_for_month(s, prof, mois); });
    }
    models::ConventionRemunerationEnseignant conv(Id id) {
        return row<models::ConventionRemunerationEnseignant>(id);
    }
    // Sets the closed status by hand, so a month can be closed without being computed or settled
    // first.
    void close(const QString& mois) {
        const Id p = period(prof, mois);
        write([&](db::Session& s) {
            s.exec("UPDATE PERIODES_REMUNERATION_ENSEIGNANTS SET statut = 'CLOTUREE' WHERE id = ?", p);
        });
    }
    // Keeps just the key of the refusal, for tests that do not look at its parameters.
    QString refusal(const QString& mode, const QDate& start, const tps::ConventionOptions& o = {}) {
        return business_error([&] { convention(prof, mode, start, o); }).key();
    }
};

TEST_F(TeacherPayConventionTest, PercentageMustBeAboveZeroAndAtMostHundred) {
    // The bounds are tried on both sides: 100 is accepted and 100.01 refused, 0.5 accepted and 0
    // refused. The rate may come as a decimal, a number or a text with a decimal comma; a missing
    // rate or a text that is no number is refused like one out of range.
    const struct {
        i18n::Value rate;
        const char* stored;  // nullptr: refused with errors.rate_range
    } cases[] = {{dec("100"), "100.0000"},      {dec("0"), nullptr},           {i18n::Value(), nullptr},
                 {dec("100.01"), nullptr},      {dec("0.5"), "0.5000"},        {12.5, "12.5000"},
                 {QString("33,25"), "33.2500"}, {QString("beaucoup"), nullptr}};
    int day = 1;
    for (const auto& c : cases) {
        tps::ConventionOptions o;
        o.rate = c.rate;
        // A convention must start after the one before, so each case takes the next day. With a
        // single date, the second accepted rate would be refused for its start and not judged on
        // its value.
        const QDate start(2024, 9, day++);
        if (!c.stored) {
            EXPECT_EQ(refusal("POURCENTAGE", start, o), "errors.rate_range") << c.rate.repr().toStdString();
            continue;
        }
        EXPECT_EQ(conv(convention(prof, "POURCENTAGE", start, o)).taux_pourcentage->to_string(), c.stored);
    }
}

TEST_F(TeacherPayConventionTest, HourlyRateIsRoundedToTheCentAndMustStayPositive) {
    // A half cent goes up here: 12.345 becomes 12.35, where rounding to even would give 12.34. The
    // percentage shown in a calculation snapshot follows the other rule.
    const auto c = conv(hourly(prof, "12.345"));
    EXPECT_EQ(c.tarif_horaire->to_string(), "12.35");
    EXPECT_FALSE(c.taux_pourcentage.has_value());
    EXPECT_EQ(c.assiette, "GROUPES");
    tps::ConventionOptions o;
    // 0.004 is above zero but rounds to 0.00, and the amount is judged once rounded.
    o.hourly = money_of("0.004");
    EXPECT_EQ(refusal("HEURE", QDate(2024, 10, 1), o), "errors.amount_must_be_positive");
    // The options still carry the unusable hourly rate, yet the refusal names the unknown mode.
    EXPECT_EQ(refusal("FORFAIT", QDate(2024, 10, 1), o), "errors.invalid_pay_mode");
}

// Hourly rates in XOF or XAF run into thousands: the amount column holds them.
TEST_F(TeacherPayConventionTest, LargeHourlyRatesAreKept) {
    EXPECT_EQ(conv(hourly(prof, "7500")).tarif_horaire->to_string(), "7500.00");
}

TEST_F(TeacherPayConventionTest, MonthlyModeStoresNoRateButAuditsWhatItReceived) {
    // Both figures are useless to a monthly convention. The row drops them, while the journal
    // keeps them as they were given.
    tps::ConventionOptions o;
    o.rate = dec("30");
    o.hourly = money_of("50");
    const auto c = conv(convention(prof, "MENSUEL", QDate(2024, 9, 1), o));
    EXPECT_FALSE(c.taux_pourcentage.has_value());
    EXPECT_FALSE(c.tarif_horaire.has_value());
    const auto records = journal("ENSEIGNANTS");
    ASSERT_FALSE(records.empty());
    const auto& last = records.back();
    EXPECT_EQ(last.action, "CONVENTION");
    // The record is attached to the teacher and not to the new convention, so a teacher's changes
    // are found under one id.
    EXPECT_EQ(last.entite_id, QString::number(prof));
    EXPECT_EQ(
        last.details,
        R"({"mode": "MENSUEL", "taux": "30", "tarif_horaire": "50.00", "debut": "2024-09-01", "taux_groupes": {}})");
}

TEST_F(TeacherPayConventionTest, AuditOfAPercentageWithGroupRates) {
    tps::ConventionOptions o;
    o.rate = dec("50");
    // A group rate may be a decimal or a text, like the main one. The row stores it with four
    // decimals, 45.5000, and the journal writes it as received, 45.5.
    o.group_rates = {{math_a, dec("40")}, {phys_a, QString("45.5")}};
    const Id id = convention(prof, "POURCENTAGE", QDate(2024, 9, 1), o);
    const auto rates = read([&](db::Session& s) { return tps::group_rates_of(s, id); });
    ASSERT_EQ(rates.size(), 2u);
    EXPECT_EQ(rates[1].taux_pourcentage.to_string(), "45.5000");
    // An hourly rate that was not given is written as null and not left out; the group rates are
    // keyed by group id.
    EXPECT_EQ(
        journal("ENSEIGNANTS").back().details,
        QString(R"({"mode": "POURCENTAGE", "taux": "50", "tarif_horaire": null, "debut": "2024-09-01", )"
                R"("taux_groupes": {"%1": "40", "%2": "45.5"}})")
            .arg(math_a)
            .arg(phys_a));
}

TEST_F(TeacherPayConventionTest, NewConventionMustStartAfterEveryOther) {
    percent(prof, "50", QDate(2024, 9, 1));
    hourly(prof, "80", QDate(2024, 11, 1));
    // The first date equals the latest start and the second falls between the two existing
    // conventions. Both are refused, so a convention can be neither doubled nor slipped into the
    // past.
    for (const QDate& start : {QDate(2024, 11, 1), QDate(2024, 10, 1)})
        EXPECT_EQ(refusal("MENSUEL", start), "errors.convention_not_after_previous")
            << start.toString().toStdString();
}

TEST_F(TeacherPayConventionTest, ChangeClosesThePreviousOnTheDayBeforeAndGovernsItsWholeMonth) {
    const Id first = percent(prof, "50", QDate(2024, 9, 1));
    // The start in the middle of March ends the first convention on 14 March, with no gap or
    // overlap.
    const Id second = hourly(prof, "80", QDate(2025, 3, 15));
    EXPECT_EQ(conv(first).date_fin, QDate(2025, 3, 14));
    EXPECT_FALSE(conv(second).date_fin.has_value());
    // The convention in force at the end of a month governs all of it: March goes to the second
    // one although the first covered its first fourteen days. This is the reverse of group
    // assignments, where the first day decides. Before the first start there is none.
    EXPECT_EQ(for_month("2025-02")->id, first);
    EXPECT_EQ(for_month("2025-03")->id, second);
    EXPECT_EQ(for_month("2025-06")->id, second);
    EXPECT_FALSE(for_month("2024-08").has_value());
}

TEST_F(TeacherPayConventionTest, AnEndedConventionKeepsItsEnd) {
    const Id first = percent(prof, "50", QDate(2024, 9, 1));
    write([&](db::Session& s) {
        // The end is set by hand to leave a gap before the next convention.
        s.exec("UPDATE CONVENTIONS_REMUNERATION_ENSEIGNANTS SET date_fin = '2024-12-31' WHERE id = ?", first);
    });
    // An end already set is not moved to 31 January, the day before the new start. January 2025
    // therefore has no convention at all.
    hourly(prof, "80", QDate(2025, 2, 1));
    EXPECT_EQ(conv(first).date_fin, QDate(2024, 12, 31));
    EXPECT_FALSE(for_month("2025-01").has_value());
}

TEST_F(TeacherPayConventionTest, LastDayOfAMonthGovernsThatMonthAndNotTheOneBefore) {
    // One day is enough, provided it is the last: 31 January governs January, and December stays
    // without a convention.
    const Id c = percent(prof, "50", QDate(2025, 1, 31));
    EXPECT_EQ(for_month("2025-01")->id, c);
    EXPECT_FALSE(for_month("2024-12").has_value());
}

TEST_F(TeacherPayConventionTest, ClosedMonthAtOrAfterTheStartRefusesAConvention) {
    percent(prof, "50", QDate(2024, 9, 1));
    close("2024-10");
    // The first start falls inside the closed month, the second before it. Either one would change
    // the terms of October, so both are refused. Both also come after 1 September, so the refusal
    // cannot be due to the order of conventions.
    for (const QDate& start : {QDate(2024, 10, 20), QDate(2024, 9, 20)}) {
        const auto e = business_error([&] { monthly(prof, "4000", start); });
        EXPECT_EQ(e.key(), "errors.salary_change_closed_period");
        // The month named is that of the requested start and not the closed one: the second case
        // gives 2024-09 although October is the closed month.
        EXPECT_EQ(param_texts(e), (Pairs{{"month", services::common::month_key(start)}}));
    }
    // From 1 November the closed month is out of reach and the change goes through.
    EXPECT_NO_THROW(convention(prof, "MENSUEL", QDate(2024, 11, 1)));
}

TEST_F(TeacherPayConventionTest, SalaryHistoryAndClosedMonths) {
    close("2025-01");
    const Id january = salary(prof, "4000", QDate(2025, 1, 1));  // a closed month does not block a salary
    // The amount is rounded to the cent, 4500.00, and the January salary ends on 31 March, the day
    // before this one starts.
    const Id april = salary(prof, "4500.004", QDate(2025, 4, 1));
    EXPECT_EQ(row<models::HistoriqueSalaireEnseignant>(january).date_fin, QDate(2025, 3, 31));
    EXPECT_EQ(salary_in("2025-03")->id, january);
    EXPECT_EQ(salary_in("2025-04")->id, april);
    EXPECT_EQ(salary_in("2025-04")->salaire_mensuel.to_string(), "4500.00");
    // As with conventions, an equal start date is not after the previous one.
    EXPECT_EQ(business_error([&] { salary(prof, "5000", QDate(2025, 4, 1)); }).key(),
              "errors.salary_not_after_previous");
    EXPECT_EQ(business_error([&] { salary(prof, "0", QDate(2025, 5, 1)); }).key(),
              "errors.amount_must_be_positive");
    // The last record is still April's: the two refused salaries wrote nothing.
    EXPECT_EQ(journal("ENSEIGNANTS").back().details, R"({"salaire": "4500.00", "debut": "2025-04-01"})");
}

TEST_F(TeacherPayConventionTest, ARefusedGroupRateLeavesNothingBehind) {
    const Id first = percent(prof, "50", QDate(2024, 9, 1));
    // The counts are taken before the refused call, as the first convention has already left its
    // own rows behind.
    const auto conventions = count("CONVENTIONS_REMUNERATION_ENSEIGNANTS");
    const auto records = count("JOURNAL_AUDIT");
    tps::ConventionOptions o;
    o.rate = dec("40");
    // The first group rate is valid and the second is not, so the refusal concerns the last value
    // given. Nothing may remain of what comes before it: no convention, group rate or journal
    // record, and no end date on the previous convention.
    o.group_rates = {{math_a, dec("30")}, {phys_a, dec("0")}};
    EXPECT_EQ(refusal("POURCENTAGE", QDate(2025, 1, 1), o), "errors.rate_range");
    EXPECT_EQ(count("CONVENTIONS_REMUNERATION_ENSEIGNANTS"), conventions);
    EXPECT_EQ(count("TAUX_POURCENTAGE_GROUPES"), 0);
    EXPECT_EQ(count("JOURNAL_AUDIT"), records);
    EXPECT_FALSE(conv(first).date_fin.has_value());
}

TEST_F(TeacherPayConventionTest, WritersNeedThePermissionAndAKnownTeacher) {
    const auto viewer = actor_with({"paie_enseignants.voir"});
    EXPECT_EQ(business_error([&] {
                  write([&](db::Session& s) {
                      // The teacher is unknown and the mode invalid as well, yet the permission is
                      // what gets reported: it is checked before the rest of the input.
                      tps::save_convention(s, viewer, 999, "FORFAIT", QDate(2024, 9, 1));
                  });
              }).key(),
              "errors.permission_denied");
    const auto e = business_error([&] { salary(999, "100", QDate(2024, 9, 1)); });
    EXPECT_EQ(param_texts(e), (Pairs{{"entity", "ENSEIGNANTS"}, {"id", "999"}}));
}

// A convention or a salary saved after a month was computed: the computed months it now governs
// go back to be computed, so that they are neither paid nor closed on figures that no longer
// follow from the inputs. Closed months keep their figures.
TEST_F(TeacherPayConventionTest, LaterChangesSendComputedMonthsBackToBeComputed) {
    monthly(prof, "4000", QDate(2024, 9, 1));
    const Id october = period(prof, "2024-10");
    const Id november = period(prof, "2024-11");
    const Id december = period(prof, "2024-12");
    // The calculations are planted by the fixture's helper, so the test bears on what sends a
    // month back and not on how it is computed.
    computed(october, "MENSUEL", "4000.00");
    computed(november, "MENSUEL", "4000.00");
    computed(december, "MENSUEL", "4000.00");

    // Starting on 15 November, the salary governs November whole and the months after it. These
    // two lose their current calculation, while October, before the change, keeps its own.
    salary(prof, "4200", QDate(2024, 11, 15));
    EXPECT_EQ(period_row(october).statut, "CALCULEE");
    EXPECT_EQ(period_row(november).statut, "OUVERTE");
    EXPECT_EQ(period_row(december).statut, "OUVERTE");
    EXPECT_TRUE(current(october).has_value());
    EXPECT_FALSE(current(november).has_value());

    // December is put back to computed so that the change of convention, and not the earlier
    // salary, is what reopens it.
    computed(december, "MENSUEL", "4200.00");
    hourly(prof, "80", QDate(2024, 12, 1));
    EXPECT_EQ(period_row(december).statut, "OUVERTE");
    EXPECT_EQ(period_row(october).statut, "CALCULEE");
}

TEST_F(TeacherPayConventionTest, SalaryChangeLeavesOtherModesComputed) {
    hourly(prof, "80", QDate(2024, 9, 1));
    const Id october = period(prof, "2024-10");
    computed(october, "HEURE", "120.00");
    // The salary covers October, but an hourly month does not draw on it, so the figure of 120.00
    // still holds and the month is left as it is.
    salary(prof, "4000", QDate(2024, 10, 1));
    EXPECT_EQ(period_row(october).statut, "CALCULEE");
}

}  // namespace
}  // namespace darsova::testing::teacher_pay
