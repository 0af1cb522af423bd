// Driver alerts: the day counts of the settings, the six kinds with their windows, and the order.
#include <gtest/gtest.h>

#include "test_driver_fixture.h"

namespace darsova::testing::drivers {
namespace {

// Creates drivers whose licence and contract dates lie around a fixed day and compares the
// complete alert list with the expected one. setting() writes the day counts and the switch of one
// setting, licensed() and the fixture's contract() supply the dates, and summary() turns each
// alert into a short text so that content and order are checked in one comparison. Since whole
// lists are compared, a driver that should raise nothing is proved silent by not appearing.
class DriverAlertsTest : public DriverTest {
  protected:
    clock::FixedClock clock_{QDateTime(QDate(2026, 3, 5), QTime(10, 0))};
    // Keep this on the same day as clock_: the alerts are asked for with this date, while the data
    // is written under the fixed clock.
    const QDate today{2026, 3, 5};

    void setting(const char* code, const QString& days, bool on = true) {
        write([&](db::Session& s) {
            // Changes an existing row only; a code that the table does not hold would leave
            // everything as it was.
            s.exec("UPDATE \"PARAMETRES_ALERTES\" SET delais_jours = ?, actif = ? WHERE code = ?", days, on,
                   QString(code));
        });
    }
    std::vector<ds::Alert> alerts() {
        return read([&](db::Session& s) { return ds::driver_alerts(s, today); });
    }
    // kind:driver:days for a whole comparison ("-" for no days).
    QStringList summary() {
        // Only the first word of the driver's name is kept, so the names used in a test must be
        // single words and differ from one another.
        QStringList out;
        for (const auto& a : alerts())
            out << a.kind + ':' + a.driver.section(' ', 0, 0) + ':' +
                       (a.days ? QString::number(*a.days) : QStringLiteral("-"));
        return out;
    }
    // No expiry date means a licence that does not run out. With verified false the verification
    // date stays empty, which raises an alert of its own.
    Id licensed(const QString& nom, std::optional<QDate> expires, bool verified = true) {
        const Id d = driver(nom);
        auto p = permit_data("N-" + nom);
        p.expires = expires;
        if (verified) p.verified_on = QDate(2026, 1, 1);
        permit(d, p);
        return d;
    }
};

TEST_F(DriverAlertsTest, DayCountsOfASetting) {
    // Counts come back largest first, without duplicates or blanks: " 30, 90,, 60 ,90" gives 90,
    // 60, 30. One piece that is not a whole number discards the entire list for a single 30, so
    // "90,abc" loses its 90 too. A list with nothing in it, or a setting switched off, gives no
    // count at all.
    const struct {
        const char* text;
        bool on;
        std::vector<int> expected;
    } cases[] = {
        {"90,60,30", true, {90, 60, 30}},
        {" 30, 90,, 60 ,90", true, {90, 60, 30}},
        {"", true, {}},
        {" , ,", true, {}},
        {"90,abc", true, {30}},
        {"90,6.5", true, {30}},
        {"+15,-3", true, {15, -3}},
        {"90,60,30", false, {}},
    };
    for (const auto& c : cases) {
        setting("PERMIS", c.text, c.on);
        EXPECT_EQ(read([&](db::Session& s) { return ds::alert_delays(s, "PERMIS"); }), c.expected) << c.text;
    }
    // An unknown code gives an empty list, not the 30 used for unreadable text.
    EXPECT_TRUE(read([&](db::Session& s) { return ds::alert_delays(s, "INCONNU"); }).empty());
}

TEST_F(DriverAlertsTest, LicenceAlertsAndTheirWindow) {
    // The largest count sets the window, here 10 days; the 5 does not narrow it.
    setting("PERMIS", "10,5");
    const Id absent = driver("Absent");
    licensed("Expired", today.addDays(-1));
    licensed("Today", today);
    // The window includes its last day: 10 days ahead is reported, 11 is not.
    licensed("Edge", today.addDays(10));
    licensed("Beyond", today.addDays(11));
    // Raises two alerts, one for the absent verification and one for the expiry in 3 days.
    licensed("Unverified", today.addDays(3), false);
    licensed("Forever", std::nullopt);
    // An archived driver is left out even without a licence, whereas the suspended one below is
    // still reported.
    const Id archived = driver("Archived");
    status(archived, "ARCHIVE");
    status(licensed("Suspended", today.addDays(-40)), "SUSPENDU");

    EXPECT_EQ(summary(),
              (QStringList{"PERMIS_EXPIRE:Suspended:-40", "PERMIS_EXPIRE:Expired:-1",
                           "PERMIS_ABSENT:Absent:-", "PERMIS_NON_VERIFIE:Unverified:-",
                           "PERMIS_PROCHE:Today:0", "PERMIS_PROCHE:Unverified:3", "PERMIS_PROCHE:Edge:10"}));
    const auto list = alerts();
    // The indexes follow the order asserted just above, so a change to that list moves them too.
    const auto& missing = list[2];
    EXPECT_EQ(missing.driver_id, absent);
    EXPECT_EQ(missing.driver, "Absent Omar");
    EXPECT_FALSE(missing.due.has_value());
    EXPECT_TRUE(missing.detail.isEmpty());
    EXPECT_EQ(list[1].due, today.addDays(-1));
    EXPECT_EQ(list[1].detail, "N-Expired");
    // The alert about verification carries no date, although this licence expires in 3 days.
    EXPECT_FALSE(list[3].due.has_value());
    EXPECT_EQ(list[3].detail, "N-Unverified");

    // Switched off: a window of 0, yet a licence expiring on the day itself is still near.
    setting("PERMIS", "10", false);
    QStringList near;
    for (const auto& a : alerts())
        if (a.kind == "PERMIS_PROCHE") near << a.driver.section(' ', 0, 0);
    EXPECT_EQ(near, QStringList{"Today"});
}

TEST_F(DriverAlertsTest, ContractAlertsAndTheirWindow) {
    setting("CONTRAT_CHAUFFEUR", "30");
    // A verified licence without expiry raises nothing, so only contract alerts can appear in the
    // list.
    const auto with_contracts = [&](const QString& nom) {
        const Id d = licensed(nom, std::nullopt);
        return d;
    };
    contract(with_contracts("Ended"), QDate(2025, 1, 1), today.addDays(-1), "CDD");
    contract(with_contracts("EndsToday"), QDate(2025, 1, 1), today, "CDD", std::nullopt, "R-T");
    contract(with_contracts("Edge"), QDate(2025, 1, 1), today.addDays(30), "CDD");
    contract(with_contracts("Beyond"), QDate(2025, 1, 1), today.addDays(31), "CDD");
    // The next contract starts the day after this one ends, so the end in 5 days is not reported.
    const Id followed = with_contracts("Followed");
    contract(followed, QDate(2025, 1, 1), today.addDays(5), "CDD");
    contract(followed, today.addDays(6), std::nullopt);
    const Id same_day = with_contracts("SameDay");
    contract(same_day, QDate(2025, 1, 1), today.addDays(5), "CDD");
    contract(same_day, today.addDays(5), std::nullopt);  // starts on the end date: no follower
    const Id open_ended = with_contracts("OpenAmend");
    const Id main = contract(open_ended, QDate(2025, 1, 1), today.addDays(5), "CDD");
    // This amendment has been running without an end since June 2025, which silences the end of
    // the main contract in 5 days.
    contract(open_ended, QDate(2025, 6, 1), std::nullopt, "AUTRE", main);
    const Id gap = with_contracts("Gap");
    contract(gap, QDate(2024, 1, 1), today.addDays(-40), "CDD");
    contract(gap, today.addDays(20), std::nullopt);  // future, open-ended: the past end still counts
    const Id future_end = with_contracts("FutureEnd");
    contract(future_end, QDate(2024, 1, 1), today.addDays(-40), "CDD");
    // Unlike the open-ended contract of Gap, this later one has an end of its own, 200 days off.
    // That end lies outside the window and the past one is no longer reported.
    contract(future_end, today.addDays(20), today.addDays(200), "CDD");
    // Ends within the window but has not begun, so it raises nothing.
    contract(with_contracts("NotYet"), today.addDays(1), today.addDays(10), "CDD");
    // Having no contract is no alert, unlike having no licence.
    with_contracts("None");

    EXPECT_EQ(summary(),
              (QStringList{"CONTRAT_EXPIRE:Gap:-40", "CONTRAT_EXPIRE:Ended:-1", "CONTRAT_PROCHE:EndsToday:0",
                           "CONTRAT_PROCHE:SameDay:5", "CONTRAT_PROCHE:Edge:30"}));
    const auto list = alerts();
    // This contract was given no reference, so the detail is empty; the next alert shows the one
    // it was given.
    EXPECT_TRUE(list[1].detail.isEmpty());
    EXPECT_EQ(list[1].due, today.addDays(-1));
    EXPECT_EQ(list[2].detail, "R-T");
}

TEST_F(DriverAlertsTest, KindsSortByRankThenDays) {
    setting("PERMIS", "90");
    setting("CONTRAT_CHAUFFEUR", "90");
    const Id a = licensed("A", today.addDays(50));
    contract(a, QDate(2024, 1, 1), today.addDays(-3), "CDD");
    // One driver can appear under several kinds: expired, not verified and contract near its end.
    const Id b = licensed("B", today.addDays(-2), false);
    contract(b, QDate(2024, 1, 1), today.addDays(40), "CDD");
    driver("C");
    // The kind outranks the days: the contract 3 days overdue comes after the licence 2 days
    // overdue, and the licence with 50 days left comes before the contract with 40.
    EXPECT_EQ(summary(), (QStringList{"PERMIS_EXPIRE:B:-2", "PERMIS_ABSENT:C:-", "PERMIS_NON_VERIFIE:B:-",
                                      "CONTRAT_EXPIRE:A:-3", "PERMIS_PROCHE:A:50", "CONTRAT_PROCHE:B:40"}));
}

}  // namespace
}  // namespace darsova::testing::drivers
