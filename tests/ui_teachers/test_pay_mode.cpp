// The teacher screens' view of the pay: the pay in force read by month (and the list's batch
// reading of the mode, which must agree with it), and a chosen mode stored as conventions and
// salaries.
#include <gtest/gtest.h>

#include "darsova/database/base.h"
#include "darsova/database/models/teacher_payroll.h"
#include "darsova/services/teacher_pay/conventions.h"
#include "darsova/services/teacher_pay/modes.h"
#include "support/money_text.h"
#include "teachers_support.h"

namespace darsova::testing::teachers_ui {
namespace {

namespace tps = services::teacher_pay;
using services::teacher_pay::current_pay;
using services::teacher_pay::save_pay_mode;

// The value the teacher form shows for the pay in force: the rate of a percentage, else the amount.
Decimal value_of(const services::teacher_pay::PayInForce& p) {
    // The optional rate decides the case: a rate of 12.5 comes back as it is, while without a rate
    // the amount is turned into a Decimal, so the tests compare both kinds of pay with one
    // expression.
    return p.rate ? *p.rate : p.amount.decimal();
}

// Fixture around a single teacher. The helpers convention and salary prepare stored pay through
// the teacher_pay services, store calls the saving functions under test, and pay, listed_mode,
// conventions and salaries read back what results. Each helper does its own read or write, so a
// check sees what an earlier step really stored.
class PayModeTest : public TeacherScreenTest {
  protected:
    // The base fixture is prepared before the teacher is added, and t then holds the id that the
    // helpers below work on.
    void SetUp() override {
        TeacherScreenTest::SetUp();
        t = add_teacher("Alami", "Sara");
    }
    // The value is read for POURCENTAGE and HEURE alone, so those two must be given one; MENSUEL
    // can leave it null because its amount lives in a salary row.
    void convention(const QString& mode, const QDate& start, const char* value = nullptr) {
        write([&](db::Session& s) {
            tps::ConventionOptions o;
            if (mode == QLatin1String("POURCENTAGE")) o.rate = Decimal::from_string(value);
            if (mode == QLatin1String("HEURE")) o.hourly = money_of(value);
            tps::save_convention(s, admin, t, mode, start, o);
        });
    }
    // A monthly amount is stored apart from the convention that makes the pay monthly, so a test
    // of MENSUEL calls both helpers.
    void salary(const char* amount, const QDate& start) {
        write([&](db::Session& s) { tps::set_monthly_salary(s, admin, t, money_of(amount), start); });
    }
    std::optional<services::teacher_pay::PayInForce> pay(const QDate& day) {
        return read([&](db::Session& s) { return current_pay(s, t, day); });
    }
    // The list's reading of the mode for the same day.
    QString listed_mode(const QDate& day) {
        const auto modes =
            read([&](db::Session& s) { return services::teacher_pay::pay_modes_in_force(s, day); });
        // A teacher without pay in force has no entry in the map; the null string returned then
        // matches what the tests expect for no mode.
        const auto it = modes.find(t);
        return it == modes.end() ? QString() : it->second;
    }
    // A percentage is a Decimal rate and has its own saving function; the other modes pass an
    // amount of money. A refusal by the service leaves this helper as an exception, which the last
    // test catches.
    void store(const QString& mode, const char* value, const QDate& start) {
        write([&](db::Session& s) {
            if (mode == QLatin1String("POURCENTAGE"))
                services::teacher_pay::save_pay_rate(s, admin, t, Decimal::from_string(value), start);
            else
                save_pay_mode(s, admin, t, mode, money_of(value), start);
        });
    }
    // Ordered by start date, so index 0 is the oldest convention and back() the newest.
    std::vector<models::ConventionRemunerationEnseignant> conventions() {
        return read([&](db::Session& s) {
            return db::select<models::ConventionRemunerationEnseignant>(
                s, "WHERE enseignant_id = ? ORDER BY date_debut", t);
        });
    }
    std::vector<models::HistoriqueSalaireEnseignant> salaries() {
        return read([&](db::Session& s) {
            return db::select<models::HistoriqueSalaireEnseignant>(
                s, "WHERE enseignant_id = ? ORDER BY date_debut", t);
        });
    }
    Id t = 0;
};

TEST_F(PayModeTest, PayInForceIsReadByMonthAndTheListAgrees) {
    EXPECT_FALSE(pay(QDate(2025, 10, 1)));
    EXPECT_EQ(listed_mode(QDate(2025, 10, 1)), QString());
    convention("HEURE", QDate(2026, 1, 1), "80");
    // Starting on the 20th makes the month matter: 10 March is before the start day but in the
    // same month.
    convention("POURCENTAGE", QDate(2026, 3, 20), "12.5");
    struct Case {
        QDate day;
        const char* mode;
        const char* value;
        QDate start;
    };
    // 31 December 2025 lies in the month before the first convention, so nothing is in force; 15
    // February 2026 falls under the hourly one; January 2027 still has the percentage, which has
    // no end.
    for (const Case& c : {Case{QDate(2025, 12, 31), nullptr, nullptr, {}},
                          Case{QDate(2026, 2, 15), "HEURE", "80", QDate(2026, 1, 1)},
                          // A convention starting later in the month already governs it.
                          Case{QDate(2026, 3, 10), "POURCENTAGE", "12.5", QDate(2026, 3, 20)},
                          Case{QDate(2027, 1, 1), "POURCENTAGE", "12.5", QDate(2026, 3, 20)}}) {
        const auto p = pay(c.day);
        // Both readings are held to the same expected mode, so a change to one that is not made in
        // the other fails here.
        EXPECT_EQ(listed_mode(c.day), c.mode ? QString::fromLatin1(c.mode) : QString())
            << c.day.toString().toStdString();
        // A null mode in the case means no pay expected. This must stop the test on a mismatch,
        // since the lines below dereference p and build strings from the case's pointers.
        ASSERT_EQ(p.has_value(), c.mode != nullptr) << c.day.toString().toStdString();
        if (!p) continue;
        EXPECT_EQ(p->mode, QString::fromLatin1(c.mode));
        EXPECT_EQ(value_of(*p), Decimal::from_string(c.value));
        EXPECT_EQ(p->start, c.start);
    }
}

TEST_F(PayModeTest, MonthlyPayShowsTheSalaryOfTheMonthWithTheConventionsStart) {
    convention("MENSUEL", QDate(2025, 9, 1));
    EXPECT_EQ(value_of(*pay(QDate(2025, 10, 1))), Decimal(0));  // no salary row yet
    salary("900", QDate(2025, 9, 1));
    // Two salary rows under one convention: February reads 950 and January 900, yet the start
    // reported stays 1 September 2025, because it comes from the convention and not from the
    // salary row.
    salary("950", QDate(2026, 2, 1));
    const auto february = pay(QDate(2026, 2, 10));
    EXPECT_EQ(value_of(*february), Decimal(950));
    EXPECT_EQ(february->start, QDate(2025, 9, 1));
    EXPECT_EQ(value_of(*pay(QDate(2026, 1, 10))), Decimal(900));
}

TEST_F(PayModeTest, StoringAModeWritesTheRowsItNeeds) {
    // Hourly after a percentage: the percentage ends the day before, the salaries are untouched.
    convention("POURCENTAGE", QDate(2025, 9, 1), "10");
    // The new convention closes the previous one on the day before it starts: from 1 March 2026,
    // the percentage ends on 28 February.
    store("HEURE", "80", QDate(2026, 3, 1));
    auto c = conventions();
    // Asserted rather than expected, because the indexed reads that follow need both rows.
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0].date_fin, std::optional<QDate>(QDate(2026, 2, 28)));
    EXPECT_EQ(c[1].mode, QStringLiteral("HEURE"));
    EXPECT_EQ(c[1].tarif_horaire, std::optional<Decimal>(Decimal(80)));
    EXPECT_TRUE(salaries().empty());

    // Monthly when the month's convention is hourly: a monthly convention, then the salary.
    store("MENSUEL", "950", QDate(2026, 4, 1));
    // Percentage, hourly and now monthly make three conventions; the 950 itself goes to the salary
    // history.
    EXPECT_EQ(conventions().size(), 3u);
    EXPECT_EQ(conventions().back().mode, QStringLiteral("MENSUEL"));
    ASSERT_EQ(salaries().size(), 1u);

    // Monthly again when the month's convention is already monthly: only a salary row.
    store("MENSUEL", "1000", QDate(2026, 6, 1));
    EXPECT_EQ(conventions().size(), 3u);
    const auto s = salaries();
    ASSERT_EQ(s.size(), 2u);
    // Salary rows chain like conventions do: the 950 row from 1 April is closed on 31 May when the
    // 1000 row starts on 1 June.
    EXPECT_EQ(s[0].date_fin, std::optional<QDate>(QDate(2026, 5, 31)));
    EXPECT_EQ(s[1].salaire_mensuel, Decimal(1000));
}

// A refused change must leave nothing behind. The month is hourly, so a monthly amount also needs
// a new convention, and refusing the amount has to undo that convention too. Since each case ends
// in the starting state, the cases can share one teacher.
TEST_F(PayModeTest, RefusedMonthlyAmountTakesTheNewConventionWithIt) {
    convention("HEURE", QDate(2025, 9, 1), "80");
    struct Case {
        QString mode;
        const char* value;
        QDate start;
        const char* key;
    };
    // The first two cases fail on a zero value. The third has a valid rate but starts on 1
    // September 2025, the very day the stored convention starts, and a new one has to start later.
    for (const Case& c :
         {Case{"MENSUEL", "0", QDate(2026, 3, 1), "errors.amount_must_be_positive"},
          Case{"POURCENTAGE", "0", QDate(2026, 3, 1), "errors.rate_range"},
          Case{"POURCENTAGE", "10", QDate(2025, 9, 1), "errors.convention_not_after_previous"}}) {
        try {
            store(c.mode, c.value, c.start);
            // Reached only when store did not throw; it records a failure without throwing, so the
            // catch below does not swallow it.
            ADD_FAILURE() << c.key;
        } catch (const BusinessError& e) {
            EXPECT_EQ(e.key(), QString::fromLatin1(c.key));
        }
        EXPECT_EQ(conventions().size(), 1u) << c.key;
        // The stored convention must still be open: a half-done change to 1 March would have left
        // it ending on 28 February.
        EXPECT_FALSE(conventions()[0].date_fin) << c.key;
    }
}

}  // namespace
}  // namespace darsova::testing::teachers_ui
