// A window left open across a year's end: the pupil registered in May for next year rode this
// year's registration to its end; once the date passes the year's end, the open window ends it as
// a start-up would, its trip list released, without being closed and opened again.
#include <gtest/gtest.h>

#include <QTimer>
#include <memory>

#include "darsova/services/transport/vehicles.h"
#include "darsova/ui/main_window.h"
#include "groups_support.h"
#include "support/screens/window_view.h"
#include "support/statement_count.h"

namespace darsova::testing::groups_ui {
namespace {

class WindowAcrossTheYear : public GroupsScreenTest {};

TEST_F(WindowAcrossTheYear, TheRegistrationANextYearsTookOverEndsOnceTheDatePassesTheYearsEnd) {
    const Id group = transport_group(district_a, 10);
    const Id next = year("2025-2026", QDate(2025, 9, 1), QDate(2026, 6, 30));
    const Id eleve = pupil(district_a, "Alaoui", true);
    const Id current = enroll(eleve, group).id;
    const Id trip_id = trip(circuit(group), vehicle(), {current});
    clock::FixedClock now(QDateTime(QDate(2025, 5, 15), QTime(9, 0)));
    ts::EnrollOptions o;
    o.start = QDate(2025, 9, 1);
    enroll(eleve, group, o, "ALLER_RETOUR", next);
    const auto status = [&] { return row<models::InscriptionTransport>(current).statut; };
    const auto riders = [&] { return read([&](db::Session& s) { return ts::passenger_count(s, trip_id); }); };

    now.set(QDateTime(QDate(2025, 6, 30), QTime(18, 0)));
    ui::MainWindow w(context());
    // The same day: nothing is read, nothing changes.
    EXPECT_TRUE(statements_traced([&] { w.follow_the_day(); }).empty());
    now.set(QDateTime(QDate(2025, 6, 30), QTime(23, 59)));
    w.follow_the_day();
    EXPECT_EQ(status(), "ACTIVE");
    EXPECT_EQ(riders(), 1);

    // Past midnight, the year is over.
    now.set(QDateTime(QDate(2025, 7, 1), QTime(0, 1)));
    w.follow_the_day();
    EXPECT_EQ(status(), "TERMINEE");
    EXPECT_EQ(riders(), 0);
    // Looked at once for the new day.
    EXPECT_TRUE(statements_traced([&] { w.follow_the_day(); }).empty());
    const QTimer* day_timer = main_window_view(w).day_timer;
    ASSERT_NE(day_timer, nullptr);
    EXPECT_TRUE(day_timer->isActive());
}

}  // namespace
}  // namespace darsova::testing::groups_ui
