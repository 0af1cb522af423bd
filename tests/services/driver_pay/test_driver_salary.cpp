// A driver's dated base salary: recording, the month's salary, the salary typed in the driver form.
#include <gtest/gtest.h>

#include "test_driver_pay_fixture.h"

namespace darsova::testing::driver_pay {
namespace {

using models::HistoriqueSalaireChauffeur;

// Checks the dated salaries of one driver, created in SetUp and shared by the helpers. Recording a
// salary ends the previous one the day before, so the rows follow each other without gap or
// overlap, and a month takes its salary from them. set_salary is given its start date, whereas
// set_current_salary works it out from the day of the change. Neither may alter a month that is
// already closed.
class DriverSalaryTest : public DriverPayTest {
  protected:
    void SetUp() override {
        DriverPayTest::SetUp();
        d = driver();
    }
    // A driver_id of 0 stands for the shared driver. Null means that no salary covers the month,
    // which is not the same as a salary of zero.
    std::optional<Money> for_month(const QString& mois, Id driver_id = 0) {
        return read([&](db::Session& s) -> std::optional<Money> {
            const auto row = dps::salary_for_month(s, driver_id ? driver_id : d, mois);
            if (!row) return std::nullopt;
            return row->salaire_base;
        });
    }
    std::vector<HistoriqueSalaireChauffeur> history() {
        return read([&](db::Session& s) {
            return db::select<HistoriqueSalaireChauffeur>(s, "WHERE chauffeur_id = ? ORDER BY date_debut", d);
        });
    }
    // Without a given actor the change is made by the fixture's usual one; tests pass another to
    // check permissions.
    HistoriqueSalaireChauffeur current(const i18n::Value& amount, const QDate& when,
                                       const services::Actor* who = nullptr) {
        return write([&](db::Session& s) {
            return dps::set_current_salary(s, who ? *who : actor, d, money_of(amount), when);
        });
    }
    Id d = 0;
};

TEST_F(DriverSalaryTest, SuccessiveSalariesCoverTheMonthsWithoutGap) {
    salary(d, "3000", QDate(2025, 3, 1));
    salary(d, "3200", QDate(2025, 6, 1));
    salary(d, "3500", QDate(2025, 9, 15));
    const auto rows = history();
    ASSERT_EQ(rows.size(), 3u);
    // Each salary ends the day before the next one starts: 1 June gives 31 May, 15 September gives
    // 14 September. The latest has no end date.
    EXPECT_EQ(rows[0].date_fin, QDate(2025, 5, 31));
    EXPECT_EQ(rows[1].date_fin, QDate(2025, 9, 14));
    EXPECT_FALSE(rows[2].date_fin.has_value());
    const struct {
        const char* mois;
        std::optional<Decimal> expected;
    } cases[] = {{"2025-02", std::nullopt}, {"2025-03", dec("3000")}, {"2025-05", dec("3000")},
                 {"2025-06", dec("3200")},  {"2025-08", dec("3200")}, {"2025-09", dec("3500")},
                 {"2026-12", dec("3500")}};
    // September changes salary on the 15th and takes 3500 as a whole: the month is not split, the
    // salary in force at its end applies. February comes before the first salary and has none.
    for (const auto& c : cases) EXPECT_EQ(for_month(c.mois), c.expected) << c.mois;
    EXPECT_EQ(for_month("2025-06", driver()), std::nullopt);  // a driver without salary
}

TEST_F(DriverSalaryTest, AmountIsReadAndRoundedToTheCentAndAudited) {
    const Id id = salary(d, "1 234,565", QDate(2025, 3, 1), "NET");
    const auto stored = row<HistoriqueSalaireChauffeur>(id);
    EXPECT_EQ(stored.salaire_base, dec("1234.57"));
    EXPECT_EQ(stored.nature, "NET");
    const auto record = journal("CHAUFFEURS").back();
    EXPECT_EQ(record.action, "SALAIRE");
    EXPECT_EQ(record.entite_id, QString::number(d));
    EXPECT_EQ(record.details, R"({"salaire": "1234.57", "debut": "2025-03-01", "nature": "NET"})");
}

TEST_F(DriverSalaryTest, RefusalsComeInOrderAndChangeNothing) {
    salary(d, "3000", QDate(2025, 3, 1));
    const auto before = history();
    const auto clerk = actor_with({"paie_chauffeurs.voir"});
    const auto set = [&](const services::Actor& who, Id driver_id, const char* amount, const QDate& start) {
        return refusal([&](db::Session& s) { dps::set_salary(s, who, driver_id, money_of(amount), start); });
    };
    EXPECT_EQ(set(clerk, 9999, "0", QDate(2025, 1, 1)), "errors.permission_denied");
    EXPECT_EQ(set(actor, 9999, "0", QDate(2025, 1, 1)), "errors.not_found");
    // 0.004 is positive as typed but rounds to 0.00, so the check applies to the rounded amount.
    for (const char* amount : {"0", "-5", "0.004"})
        EXPECT_EQ(set(actor, d, amount, QDate(2025, 1, 1)), "errors.amount_must_be_positive") << amount;
    EXPECT_EQ(set(actor, d, "abc", QDate(2025, 4, 1)), "errors.invalid_amount");
    // Starting on the same day as the previous salary is refused too: the new one must start
    // strictly later.
    EXPECT_EQ(set(actor, d, "3100", QDate(2025, 3, 1)), "errors.salary_not_after_previous");
    EXPECT_EQ(set(actor, d, "3100", QDate(2025, 2, 1)), "errors.salary_not_after_previous");
    EXPECT_EQ(history().size(), before.size());
    // The existing salary still has no end date, so no refused attempt closed it.
    EXPECT_FALSE(history().front().date_fin.has_value());
}

TEST_F(DriverSalaryTest, ClosedMonthBlocksSalariesStartingInOrBeforeIt) {
    salary(d, "3000", QDate(2025, 3, 1));
    const Id june = period(d, "2025-06");
    compute(june);
    close(june);
    // A start on 1 April would change the salary of the closed June just as one on 20 June would,
    // so both are refused; 1 July leaves June alone.
    for (const QDate start : {QDate(2025, 4, 1), QDate(2025, 6, 20)}) {
        const auto e = business_error(
            [&] { write([&](db::Session& s) { dps::set_salary(s, actor, d, money_of("3200"), start); }); });
        EXPECT_EQ(e.key(), "errors.salary_change_closed_period");
        EXPECT_EQ(param_texts(e), (std::vector<std::pair<QString, QString>>{{"month", "2025-06"}}));
    }
    salary(d, "3200", QDate(2025, 7, 1));  // after the closed month
    // A closed April alone does not block a June start.
    const Id other = driver("Berrada");
    salary(other, "2000", QDate(2025, 1, 1));
    const Id april = period(other, "2025-04");
    compute(april);
    close(april);
    EXPECT_NO_THROW(salary(other, "2100", QDate(2025, 6, 1)));
}

TEST_F(DriverSalaryTest, CurrentSalaryStartsOnTheFirstThenTheNextFreeDay) {
    salary(d, "3000", QDate(2025, 3, 1));
    const auto june = current("3100", QDate(2025, 6, 20));
    // A change made on 20 June applies from the first of that month.
    EXPECT_EQ(june.date_debut, QDate(2025, 6, 1));
    const auto again = current("3150", QDate(2025, 6, 25));
    // 1 June is already taken by the first change, so the next free day is used. The 3100 salary
    // then lasts a single day, from 1 June to 1 June, and June as a whole is paid at 3150.
    EXPECT_EQ(again.date_debut, QDate(2025, 6, 2));
    const auto rows = history();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].date_fin, QDate(2025, 5, 31));
    EXPECT_EQ(rows[1].date_fin, QDate(2025, 6, 1));
    EXPECT_EQ(for_month("2025-06"), dec("3150"));
}

TEST_F(DriverSalaryTest, UnchangedCurrentSalaryWritesNothingAndNeedsNoPermission) {
    const Id first = salary(d, "3000", QDate(2025, 3, 1));
    const auto records = journal("CHAUFFEURS").size();
    const auto nobody = actor_with({});
    // 3000.004 rounds to 3000.00, the salary already in force: the existing row is returned before
    // any permission is checked, so saving the driver form with its salary unchanged works without
    // pay rights.
    EXPECT_EQ(current("3000.004", QDate(2025, 6, 20), &nobody).id, first);
    EXPECT_EQ(journal("CHAUFFEURS").size(), records);
    EXPECT_EQ(history().size(), 1u);
    EXPECT_EQ(refusal([&](db::Session& s) {
                  dps::set_current_salary(s, nobody, d, money_of("3100"), QDate(2025, 6, 20));
              }),
              "errors.permission_denied");
    // The amount is checked before the permission here, the reverse of set_salary, which refuses
    // the permission first.
    EXPECT_EQ(refusal([&](db::Session& s) {
                  dps::set_current_salary(s, nobody, d, money_of("0"), QDate(2025, 6, 20));
              }),
              "errors.amount_must_be_positive");
}

TEST_F(DriverSalaryTest, CurrentSalaryIsRefusedWhenTheMonthIsClosed) {
    salary(d, "3000", QDate(2025, 3, 1));
    const Id june = period(d, "2025-06");
    compute(june);
    close(june);
    EXPECT_EQ(refusal([&](db::Session& s) {
                  // 3100 differs from the current 3000, so a new row would be needed, and it would
                  // start on 1 June, inside the closed month.
                  dps::set_current_salary(s, actor, d, money_of("3100"), QDate(2025, 6, 20));
              }),
              "errors.salary_change_closed_period");
}

}  // namespace
}  // namespace darsova::testing::driver_pay
