// The dashboard's indicators, alerts and monthly series, computed from rows written directly.
#include <gtest/gtest.h>

#include "darsova/services/finance/payments.h"
#include "support/statement_count.h"
#include "test_dashboard_fixture.h"

namespace darsova::testing::dashboard {
namespace {

// The expected starts all fit one rule: step back 335 days from the first of today's month and
// open the window there. From 2025-03-01 that lands on 2024-03-31, so March appears at both ends
// and there are 13 months. From 2024-03-01, after a leap February, it lands on 2023-04-01 and
// gives 12.
TEST(DashboardSeriesWindow, MonthsEndingWithTodaysMonth) {
    // The first two rows share a month but not a day, which shows that the day of the month has no
    // effect on the window.
    const struct {
        QDate today;
        int count;
        const char* first;
        const char* last;
    } cases[] = {
        {QDate(2025, 6, 1), 12, "2024-07", "2025-06"},  {QDate(2025, 6, 30), 12, "2024-07", "2025-06"},
        {QDate(2025, 2, 14), 12, "2024-03", "2025-02"}, {QDate(2025, 3, 31), 13, "2024-03", "2025-03"},
        {QDate(2024, 3, 1), 12, "2023-04", "2024-03"},  {QDate(2025, 12, 9), 13, "2024-12", "2025-12"},
        {QDate(2024, 12, 9), 12, "2024-01", "2024-12"}, {QDate(2022, 1, 20), 13, "2021-01", "2022-01"},
        {QDate(2021, 1, 20), 12, "2020-02", "2021-01"},
    };
    for (const auto& c : cases) {
        const QStringList months = dash::series_months(c.today);
        EXPECT_EQ(months.size(), c.count) << c.today.toString(Qt::ISODate).toStdString();
        // The list runs oldest first; code that reads a series by position depends on this order.
        EXPECT_EQ(months.front(), QLatin1String(c.first));
        EXPECT_EQ(months.back(), QLatin1String(c.last));
    }
}

// Paid needs a net above zero that is fully covered, so an overpayment such as 600 on 500 is still
// Paid. A zero net is never Paid here: with nothing settled it is Unpaid, and with 100 settled it
// is Partial. One cent short, 499.99 on 500, is already Partial.
TEST(DashboardPayClass, NetAgainstSettled) {
    // Net and settled amounts have different types, Money and Total, so each needs its own
    // conversion from text.
    const auto net = [](const char* t) { return Money::of(Decimal::from_string(t)); };
    const auto settled = [](const char* t) { return Total::of(Decimal::from_string(t)); };
    const struct {
        const char* net;
        const char* settled;
        dash::PayClass expected;
    } cases[] = {
        {"500.00", "500.00", dash::PayClass::Paid},    {"500.00", "200.00", dash::PayClass::Partial},
        {"500.00", "0.00", dash::PayClass::Unpaid},    {"500.00", "600.00", dash::PayClass::Paid},
        {"0.00", "0.00", dash::PayClass::Unpaid},      {"0.00", "100.00", dash::PayClass::Partial},
        {"500.00", "499.99", dash::PayClass::Partial},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dash::pay_class(net(c.net), settled(c.settled)), c.expected) << c.net << " / " << c.settled;
}

// Alerts come out in a fixed order: expired permits, expiring permits, late dues, parent absences,
// full groups, unresolved sessions, missing year. An alert whose count is zero is left out.
TEST(DashboardAlerts, OrderConditionsAndParameters) {
    // The figures are listed in a different order from the expected alerts, with groups_full
    // first, so the test fails if alerts merely follow the order of the list.
    const auto kpis = [](long long expired, long long expiring, long long late, long long parents,
                         long long full) {
        return dash::Kpis{{"groups_full", full},
                          {"permits_expired", expired},
                          {"permits_expiring", expiring},
                          {"parent_alerts", parents},
                          {"late_count", late}};
    };
    // Flattens each alert to one comparable line. The part of the key before the first dot is
    // dropped, so dashboard.alert_late_dues with n=4 becomes "alert_late_dues n=4".
    const auto texts = [](const dash::Alerts& alerts) {
        QStringList out;
        for (const auto& [key, params] : alerts) {
            QString line = key.section('.', 1);
            for (const auto& [name, v] : params) line += ' ' + name + '=' + v.text();
            out << line;
        }
        return out;
    };
    const struct {
        dash::Kpis kpis;
        int threshold, unresolved;
        // Only an absent year raises alert_no_year. The last case passes id 999 and expects no
        // alert, because this function does not check that the year exists.
        std::optional<Id> year;
        QStringList expected;
    } cases[] = {
        {kpis(0, 0, 0, 0, 0), 3, 0, 1, {}},
        {kpis(0, 0, 4, 0, 0), 3, 0, 1, {"alert_late_dues n=4"}},
        {kpis(2, 1, 4, 5, 3),
         3,
         7,
         1,
         {"alert_permits_expired n=2", "alert_permits_expiring n=1", "alert_late_dues n=4",
          "alert_parent_absences n=5 t=3", "alert_groups_full n=3", "alert_unresolved_sessions n=7"}},
        {kpis(0, 0, 0, 0, 1),
         0,
         2,
         std::nullopt,
         {"alert_groups_full n=1", "alert_unresolved_sessions n=2", "alert_no_year"}},
        {kpis(0, 0, 0, 0, 0), 0, 0, 999, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(texts(dash::dashboard_alerts(c.kpis, c.threshold, c.unresolved, c.year)), c.expected);
}

// With no activity recorded, each indicator must still be present, in this exact order and with a
// zero value. Adding, removing or moving an indicator means changing this list too.
TEST_F(DashboardTest, EmptyCentreCountsNothing) {
    const Id y = year();
    const auto d = load(y);
    const char* keys[] = {"students_registered",
                          "new_registrations",
                          "groups",
                          "groups_full",
                          "teachers",
                          "transport_students",
                          "vehicles",
                          "transport_groups",
                          "drivers_active",
                          "permits_expired",
                          "permits_expiring",
                          "payroll_teachers",
                          "payroll_drivers",
                          "drivers_paid",
                          "drivers_partial",
                          "drivers_unpaid",
                          "sessions_today",
                          "present_today",
                          "absent_today",
                          "absences_month",
                          "teacher_absences_month",
                          "parent_alerts",
                          "receipts_month",
                          "expenses_month",
                          "outstanding",
                          "late_count"};
    // A fatal check, because the loop below uses one index for both lists and would read past the
    // end of keys if there were more indicators than names.
    ASSERT_EQ(d.kpis.size(), std::size(keys));
    for (std::size_t i = 0; i < d.kpis.size(); ++i) {
        EXPECT_EQ(d.kpis[i].first, QLatin1String(keys[i]));
        const QString& key = d.kpis[i].first;
        // Amounts print with two decimals and counts as whole numbers, so an empty amount reads
        // "0.00" and an empty count "0".
        const bool money = QStringList{"payroll_teachers", "payroll_drivers", "receipts_month",
                                       "expenses_month", "outstanding"}
                               .contains(key);
        EXPECT_EQ(d.kpis[i].second.text(), money ? "0.00" : "0") << keys[i];
    }
    EXPECT_TRUE(d.alerts.empty());
    EXPECT_EQ(d.year_label, "2024-2025");
    EXPECT_EQ(d.months.size(), 13);  // March after a February of 28 days
    // Each series has one entry per month of the window, in step with months; a month without rows
    // holds zero and is not skipped.
    for (const auto* series : {&d.receipts, &d.expenses, &d.outstanding_by_month}) {
        ASSERT_EQ(series->size(), 13u);
        for (const Total& v : *series) EXPECT_EQ(v.to_string(), "0.00");
    }
}

// An absent year and an unknown year differ. Without a year, groups and dues are taken over all
// years while registrations stay at zero. With an id that matches no year, the filter still
// applies and finds nothing.
TEST_F(DashboardTest, SchoolYearNoneOrUnknown) {
    const Id y = year();
    const Id lvl = level(), subj = subject(), prof = teacher();
    pair(lvl, {subj});
    const Id g = group(y, lvl, subj, prof, 1);
    // One enrolment fills the group, whose capacity is 1, so groups_full can be told apart from
    // zero in each of the three loads.
    enrol(g);
    due(y, "2025-01", "300.00", "0.00", QDate(2025, 1, 5));
    write([&](db::Session& s) {
        s.exec("UPDATE \"PARAMETRES\" SET valeur = 'Centre Velours' WHERE cle = 'centre.nom'");
    });

    const auto none = load(std::nullopt);
    EXPECT_EQ(value(none, "students_registered"), "0");
    EXPECT_EQ(value(none, "groups"), "1");
    EXPECT_EQ(value(none, "groups_full"), "1");
    EXPECT_EQ(value(none, "outstanding"), "300.00");
    EXPECT_EQ(value(none, "late_count"), "1");
    EXPECT_EQ(none.year_label, "");
    // Stops the test here if the list is empty, since calling back() on an empty vector is
    // undefined.
    ASSERT_FALSE(none.alerts.empty());
    EXPECT_EQ(none.alerts.back().first, "dashboard.alert_no_year");
    EXPECT_TRUE(none.alerts.back().second.empty());

    const auto unknown = load(y + 100);
    for (const char* key : {"students_registered", "groups", "groups_full", "late_count"})
        EXPECT_EQ(value(unknown, key), "0") << key;
    // Checked outside the loop because an amount prints as "0.00", not "0".
    EXPECT_EQ(value(unknown, "outstanding"), "0.00");
    EXPECT_EQ(unknown.year_label, "");
    for (const auto& [key, params] : unknown.alerts) EXPECT_NE(key, "dashboard.alert_no_year");

    const auto given = load(y);
    EXPECT_EQ(value(given, "students_registered"), "1");
    EXPECT_EQ(given.centre_name, "Centre Velours");
}

// The expiring range includes both ends, today and today plus 30 days. A permit dated yesterday is
// expired, and one at 31 days or without a date is in neither count.
TEST_F(DashboardTest, PermitsExpiredAndExpiring) {
    // One driver with two expired permits adds two to the count: the indicator counts permits, not
    // drivers. With the permit three days past its date, that makes the expected 3.
    const Id two = driver();
    permit(two, kToday.addDays(-1));
    permit(two, kToday.addDays(-200));
    permit(driver(), kToday.addDays(-3));
    permit(driver(), kToday);              // expiring, not expired
    permit(driver(), kToday.addDays(30));  // expiring
    permit(driver(), kToday.addDays(31));  // neither
    permit(driver(), std::nullopt);        // neither
    permit(driver(), kToday.addDays(-5), false);
    // An archived driver's permit is left out even though its date has passed.
    permit(driver("ARCHIVE"), kToday.addDays(-5));
    permit(driver("SUSPENDU"), kToday.addDays(2));  // not archived: counts
    const auto d = load(year());
    EXPECT_EQ(value(d, "permits_expired"), "3");
    EXPECT_EQ(value(d, "permits_expiring"), "3");
    // Nine drivers are written. The archived and the suspended one are not counted as active,
    // which leaves 7, although the suspended driver's permit still counts as expiring.
    EXPECT_EQ(value(d, "drivers_active"), "7");
    ASSERT_GE(d.alerts.size(), 2u);
    EXPECT_EQ(d.alerts[0].first, "dashboard.alert_permits_expired");
    EXPECT_EQ(d.alerts[1].first, "dashboard.alert_permits_expiring");
}

// A group is full when its active enrolments reach its capacity. Both group indicators leave out
// closed groups.
TEST_F(DashboardTest, FullGroupsCountActiveEnrolmentsAgainstCapacity) {
    const Id y = year();
    const Id lvl = level(), subj = subject(), prof = teacher();
    pair(lvl, {subj});
    const Id full = group(y, lvl, subj, prof, 3);
    for (int i = 0; i < 3; ++i) enrol(full);
    const Id short_one = group(y, lvl, subj, prof, 3);
    enrol(short_one);
    enrol(short_one);
    // This third enrolment would fill the group if finished ones counted. Only two are active
    // against a capacity of 3, so the group is not full.
    enrol(short_one, "TERMINEE");
    const Id closed = group(y, lvl, subj, prof, 1);
    enrol(closed);
    // The group is at its capacity of 1 when it is closed, so only its status can keep it out of
    // groups_full.
    write([&](db::Session& s) {
        s.exec("UPDATE \"GROUPES_SCOLAIRES\" SET statut_admin = 'FERME' WHERE id = ?", closed);
    });
    const auto d = load(y);
    EXPECT_EQ(value(d, "groups"), "2");
    EXPECT_EQ(value(d, "groups_full"), "1");
    ASSERT_FALSE(d.alerts.empty());
    EXPECT_EQ(d.alerts.back().first, "dashboard.alert_groups_full");
}

// The month's periods are classed by net against valid settlements. The first and the overpaid one
// are Paid; 200 on 500 and 100 on no net are Partial; the unsettled one, the one with a cancelled
// settlement and the empty one are Unpaid.
TEST_F(DashboardTest, DriverPayClassesOfTheMonth) {
    const Id paid = pay_period("2025-03", "500.00");
    settle(paid, "500.00");
    settle(pay_period("2025-03", "500.00"), "200.00");
    pay_period("2025-03", "500.00");
    // A cancelled settlement counts as nothing, so this period is Unpaid while its net still goes
    // into the payroll total.
    settle(pay_period("2025-03", "500.00"), "500.00", "ANNULE");
    pay_period("2025-03", std::nullopt);
    settle(pay_period("2025-03", std::nullopt), "100.00");
    settle(pay_period("2025-03", "500.00"), "600.00");
    settle(pay_period("2025-02", "900.00"), "900.00");  // another month
    const auto d = load(year());
    // Five March periods with a net of 500.00 give 2500.00. Periods without a net add nothing to
    // the sum but are still classed, so the three classes add up to all seven March periods.
    EXPECT_EQ(values(d, {"payroll_drivers", "drivers_paid", "drivers_partial", "drivers_unpaid"}),
              (QStringList{"2500.00", "2", "2", "3"}));
}

// Receipts are grouped by payment date and dues by their own month. Rows outside the window are
// missing from the series, but the outstanding total has no such limit.
TEST_F(DashboardTest, MonthlySeriesAndTheMonthsFigures) {
    const Id y = year();
    payment(QDate(2025, 2, 28), "100.50");
    payment(QDate(2025, 2, 1), "20.00");
    payment(QDate(2025, 2, 10), "999.00", "ANNULE");
    payment(QDate(2025, 3, 31), "40.00");  // later this month: still this month
    payment(QDate(2024, 2, 29), "70.00");  // before the window
    due(y, "2025-01", "300.00", "100.00", QDate(2025, 1, 5));
    due(y, "2025-01", "50.00", "50.00", QDate(2025, 1, 5));
    // The due written with true is left out everywhere: otherwise January would show 280.00
    // instead of 200.00 and late_count would be 2.
    due(y, "2025-01", "80.00", "0.00", QDate(2025, 1, 5), true);
    due(y, "2025-04", "60.00", "0.00", QDate(2025, 4, 5));  // after the window
    const auto d = load(y);
    ASSERT_EQ(d.months.size(), 13);
    // Looks a month up by name, not position. If the month is missing, indexOf gives -1, the cast
    // makes it a huge index and at() throws, so the test fails instead of reading another month.
    const auto at = [&](const std::vector<Total>& series, const char* mois) {
        return series.at(static_cast<std::size_t>(d.months.indexOf(QLatin1String(mois)))).to_string();
    };
    EXPECT_EQ(at(d.receipts, "2025-02"), "120.50");
    EXPECT_EQ(at(d.receipts, "2025-03"), "40.00");
    EXPECT_EQ(at(d.receipts, "2024-03"), "0.00");  // the window opens after that payment
    EXPECT_EQ(at(d.receipts, "2024-04"), "0.00");
    EXPECT_EQ(at(d.outstanding_by_month, "2025-01"), "200.00");
    EXPECT_EQ(at(d.outstanding_by_month, "2025-02"), "0.00");
    EXPECT_EQ(value(d, "receipts_month"), "40.00");
    // January's 200.00 plus April's 60.00. The April due is not late yet and the 50.00 due is
    // fully paid, so late_count stays at 1.
    EXPECT_EQ(value(d, "outstanding"), "260.00");
    EXPECT_EQ(value(d, "late_count"), "1");
    // The payment service's own figures, for the school year and for every year.
    for (const std::optional<Id> which : {std::optional<Id>(y), std::optional<Id>()}) {
        // The dashboard must agree with the payment service on the same rows, so a change to what
        // counts as owed or late has to reach both.
        const auto owed =
            read([&](db::Session& s) { return services::finance::total_outstanding(s, kToday, which); });
        const auto shown = load(which);
        EXPECT_EQ(value(shown, "outstanding"), QString::fromStdString(owed.total.to_string()));
        EXPECT_EQ(value(shown, "late_count"), QString::number(owed.late_count));
    }
}

// Late pupils count as present, and justified absences count as absent. The monthly figure covers
// the calendar month, not the last thirty days.
TEST_F(DashboardTest, AttendanceOfTodayAndOfTheMonth) {
    const Id y = year();
    const Id lvl = level(), subj = subject(), prof = teacher();
    pair(lvl, {subj});
    const Id g = group(y, lvl, subj, prof, 30);
    // The weekly slot falls on today's weekday, and its group holds 30 so that the eight
    // enrolments made below fit.
    const Id slot =
        write([&](db::Session& s) {
            return services::pedagogy::save_session(s, actor, g, room(), kToday.dayOfWeek(), QTime(9, 0),
                                                    QTime(10, 0), QDate(2024, 9, 2), QDate(2025, 6, 30));
        }).id;
    // Writes one held session on the given day, then one attendance row per mark.
    const auto held = [&](const QDate& day, const std::vector<const char*>& marks) {
        write([&](db::Session& s) {
            s.exec(
                "INSERT INTO \"SEANCES_REALISEES\" (seance_id, date_seance, enseignant_id, statut, "
                "duree_minutes, "
                "validee_paie) VALUES (?, ?, ?, 'REALISEE', 60, 0)",
                slot, day, prof);
        });
        // The insert returns no id here, so the highest one is read back. This works because
        // nothing else adds held sessions in between.
        const Id held_id = read([&](db::Session& s) {
            return *s.scalar<long long>("SELECT MAX(id) FROM \"SEANCES_REALISEES\"");
        });
        for (const char* mark : marks) {
            // Each mark gets a new enrolment, so no pupil has two marks for one session.
            const Id ig = enrol(g);
            write([&](db::Session& s) {
                s.exec(
                    "INSERT INTO \"PRESENCES\" (seance_realisee_id, inscription_groupe_id, statut) VALUES "
                    "(?, ?, ?)",
                    held_id, ig, QString::fromLatin1(mark));
            });
        }
    };
    held(kToday, {"PRESENT", "RETARD", "ABSENT", "JUSTIFIE", "JUSTIFIE"});
    held(kToday.addDays(-7), {"PRESENT", "ABSENT"});
    held(QDate(2025, 2, 26), {"ABSENT"});
    const auto d = load(y);
    // Today has PRESENT and RETARD for 2 present, and ABSENT with two JUSTIFIE for 3 absent. Last
    // week's ABSENT brings the month to 4, and the February one is left out.
    EXPECT_EQ(values(d, {"sessions_today", "present_today", "absent_today", "absences_month"}),
              (QStringList{"1", "2", "3", "4"}));
}

// Guards against a query per group, period, payment or month: the number of statements must be the
// same for few rows and for many.
TEST_F(DashboardTest, StatementsDoNotGrowWithRows) {
    const Id y = year();
    const Id lvl = level(), subj = subject(), prof = teacher();
    pair(lvl, {subj});
    const auto count = [&] { return statements_counted([&] { load(y); }).run; };
    group(y, lvl, subj, prof, 2);
    pay_period("2025-03", "100.00");
    payment(QDate(2025, 1, 3), "10.00");
    const int few = count();
    for (int i = 0; i < 4; ++i) {
        enrol(group(y, lvl, subj, prof, 2));
        settle(pay_period("2025-03", "100.00"), "50.00");
        // Alternates between November and December 2024, both inside the window, so the extra
        // payments also fill months that were empty in the first count.
        payment(QDate(2024, 11 + i % 2, 3), "10.00");
    }
    EXPECT_EQ(count(), few);
    // Loading the dashboard must only read; any write statement fails here.
    EXPECT_EQ(statements_counted([&] { load(y); }).written, 0);
}

}  // namespace
}  // namespace darsova::testing::dashboard
