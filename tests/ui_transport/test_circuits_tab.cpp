// The circuits tab: the open groups and their circuits, the ordered pick-up points (added with a
// typed passage time, moved, removed), the trips with their occupancy, the passengers of the
// selected trip and its road sheet; every button fixed by the actor's rights.
#include <gtest/gtest.h>

#include <QFile>

#include "darsova/database/base.h"
#include "darsova/i18n/translation.h"
#include "darsova/ui/components/background_task.h"
#include "darsova/ui/modules/transport/circuits_tab.h"
#include "darsova/ui/modules/transport/trip_dialog.h"
#include "fleet_support.h"
#include "support/actors.h"
#include "support/screens/named_child.h"
#include "support/screens/screen_events.h"
#include "trip_dialog_view.h"

namespace darsova::testing::fleet_ui {
namespace {

using ui::transport::CircuitsTab;
using ui::transport::parse_passage_time;

// The helpers look a widget up by name at each call and keep no pointer, so they work with
// whichever tab a test builds. Data is written through the transport services with the fixture's
// actor, except where a test needs a plain SQL update.
class CircuitsTabTest : public FleetScreenTest {
  protected:
    // The tab's widgets, by object name.
    static QComboBox* combo(const CircuitsTab& tab, const char* name) { return child<QComboBox>(tab, name); }
    static ui::components::DataTable* table(const CircuitsTab& tab, const char* name) {
        return child<ui::components::DataTable>(tab, name);
    }
    static QPushButton* button(const CircuitsTab& tab, const char* name) {
        return child<QPushButton>(tab, name);
    }
    // The id is read inside the write session, so the stored record itself never leaves it.
    Id named_circuit(Id group_id, const QString& name) {
        return write([&](db::Session& s) { return ts::save_circuit(s, actor, group_id, name).id; });
    }
    // Returns the id of a trip saved through the service with a fixed date of 1 October 2024. The
    // days are passed on as typed, in whatever order the caller gives them.
    Id add_trip(Id circuit_id, Id driver_id, Id vehicle_id, const QString& sens, const QTime& at,
                const QString& days) {
        return write([&](db::Session& s) {
            return ts::save_trip(s, actor, circuit_id, driver_id, vehicle_id, sens, at, days,
                                 QDate(2024, 10, 1))
                .id;
        });
    }
    // Takes one column from the exported rows; `c` must exist in each row, since it is not
    // checked.
    static QStringList column(const std::vector<QStringList>& rows, int c) {
        QStringList out;
        for (const auto& r : rows) out << r[c];
        return out;
    }
};

// The result has two parts because an empty entry is valid and means "no time", while unreadable
// text is an error: "" gives ok without a time, "7h30" gives not ok. Plain TEST is enough, as no
// database or screen is involved.
TEST(PassageTimeTest, ReadsHoursAndMinutesAndRefusesAnythingElse) {
    struct Case {
        const char* typed;
        bool ok;
        std::optional<QTime> time;
    };
    // Accepted: single digits ("7:5" is 07:05), spaces around either part, and Arabic-Indic
    // digits, here spelling 07:30. Refused: seconds, values past 23:59, a sign, a missing part,
    // trailing letters, and the superscript two, which is not a decimal digit.
    const Case cases[] = {
        {"07:30", true, QTime(7, 30)},      {"7:5", true, QTime(7, 5)},
        {" 7 : 05 ", true, QTime(7, 5)},    {"0:00", true, QTime(0, 0)},
        {"23:59", true, QTime(23, 59)},     {"", true, std::nullopt},
        {"   ", true, std::nullopt},        {"\u0660\u0667:\u0663\u0660", true, QTime(7, 30)},
        {"7h30", false, std::nullopt},      {"07:30:00", false, std::nullopt},
        {"24:00", false, std::nullopt},     {"7:60", false, std::nullopt},
        {"-1:30", false, std::nullopt},     {":30", false, std::nullopt},
        {"7:", false, std::nullopt},        {"7:3a", false, std::nullopt},
        {"\u00b2:30", false, std::nullopt},
    };
    for (const auto& c : cases) {
        // The table holds UTF-8 bytes, so the non-Latin digits must be decoded as UTF-8 to reach
        // the parser intact.
        const auto got = parse_passage_time(QString::fromUtf8(c.typed));
        EXPECT_EQ(got.ok, c.ok) << c.typed;
        // A refused text makes no promise about the time, so it is compared only for accepted
        // ones.
        if (c.ok) {
            EXPECT_EQ(got.time, c.time) << c.typed;
        }
    }
}

TEST_F(CircuitsTabTest, WithoutAnOpenGroupEverythingIsEmptyAndCreatingDoesNothing) {
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    CircuitsTab tab(ctx);
    tab.refresh();
    EXPECT_EQ(combo(tab, "circuits_group")->count(), 0);
    EXPECT_EQ(combo(tab, "circuits_circuit")->count(), 0);
    // These three buttons would otherwise ask for a name or open a dialog. With no group or
    // circuit to attach anything to, they must stay silent, without even a warning.
    button(tab, "circuits_new")->click();
    button(tab, "circuits_add_point")->click();
    button(tab, "circuits_new_trip")->click();
    EXPECT_TRUE(prompts.calls().empty());
}

TEST_F(CircuitsTabTest, GroupsListTheirCircuitsAndANewCircuitComesLastAndCurrent) {
    ScriptedPrompts prompts;
    const Id a = transport_group(district_a);
    const Id b = transport_group(district_b);
    const Id nord = named_circuit(a, QStringLiteral("Nord"));
    // A name with markup checks that the list shows it as typed.
    named_circuit(a, QStringLiteral("<b>Sud</b>"));
    auto ctx = context(every_permission());
    CircuitsTab tab(ctx);
    tab.refresh();
    ASSERT_EQ(combo(tab, "circuits_group")->count(), 2);
    EXPECT_EQ(combo(tab, "circuits_group")->itemText(0),
              row<models::GroupeTransport>(a).code + QStringLiteral(" \u2014 Hay Al Amal"));
    EXPECT_EQ(combo(tab, "circuits_circuit")->count(), 2);
    // After a refresh the first circuit is current without any user action.
    EXPECT_EQ(combo(tab, "circuits_circuit")->currentData().toLongLong(), nord);
    EXPECT_EQ(combo(tab, "circuits_circuit")->itemText(1), QStringLiteral("<b>Sud</b>"));
    combo(tab, "circuits_group")
        ->setCurrentIndex(combo(tab, "circuits_group")->findData(QVariant::fromValue(b)));
    // The second group has no circuit, so the list must empty and not keep those of the first
    // group; coming back loads them again and selects the first.
    EXPECT_EQ(combo(tab, "circuits_circuit")->count(), 0);
    combo(tab, "circuits_group")
        ->setCurrentIndex(combo(tab, "circuits_group")->findData(QVariant::fromValue(a)));
    EXPECT_EQ(combo(tab, "circuits_circuit")->currentData().toLongLong(), nord);

    // A name made of spaces counts as missing. The warning names the field, and neither the list
    // nor the selection moves.
    prompts.answer_text(QStringLiteral("   "));
    button(tab, "circuits_new")->click();
    EXPECT_EQ(prompts.texts(PromptKind::Warn),
              QStringList{i18n::tr("errors.field_required", {{"field", "nom"}})});
    EXPECT_EQ(combo(tab, "circuits_circuit")->count(), 2);
    EXPECT_EQ(combo(tab, "circuits_circuit")->currentData().toLongLong(), nord);

    // The name is stored trimmed: " Est " becomes "Est". It joins two existing circuits, so it
    // takes index 2 and becomes current.
    prompts.answer_text(QStringLiteral(" Est "));
    button(tab, "circuits_new")->click();
    ASSERT_EQ(combo(tab, "circuits_circuit")->count(), 3);
    EXPECT_EQ(combo(tab, "circuits_circuit")->currentIndex(), 2);
    EXPECT_EQ(combo(tab, "circuits_circuit")->currentText(), QStringLiteral("Est"));
    // The points table must follow the selection to the new circuit, which has none yet.
    EXPECT_TRUE(table(tab, "circuits_points")->rows_for_export().second.empty());
    // Still the single warning raised by the blank name.
    EXPECT_EQ(prompts.count(PromptKind::Warn), 1);
}

TEST_F(CircuitsTabTest, PointsAreAddedLastMovedWithTheirNeighbourAndRemovedWithoutRenumbering) {
    ScriptedPrompts prompts;
    const Id a = transport_group(district_a);
    named_circuit(a, QStringLiteral("Nord"));
    auto ctx = context(every_permission());
    CircuitsTab tab(ctx);
    tab.refresh();
    // Created after the first refresh, it records which widget announces a change while the points
    // are added.
    const Announcements said(ctx);
    // One click asks two questions, name then time, so both answers are queued in that order
    // before it.
    const auto add = [&](const QString& name, const QString& time) {
        prompts.answer_text(name).answer_text(time);
        button(tab, "circuits_add_point")->click();
    };
    add(QStringLiteral("Mosquée"), QStringLiteral("7:5"));
    // An empty time is allowed: the point is stored and its time cell stays blank.
    add(QStringLiteral("École"), QString());
    // The unreadable time stores nothing, so when "Souk" is entered again with 07:20 it gets
    // number 3 and not 4.
    add(QStringLiteral("Souk"), QStringLiteral("7h30"));
    EXPECT_EQ(prompts.texts(PromptKind::Warn), QStringList{i18n::tr("circuits.bad_time")});
    add(QStringLiteral("Souk"), QStringLiteral("07:20"));
    add(QStringLiteral(" "), QStringLiteral("07:25"));  // the time is still asked, then the name refused
    // Five attempts with two questions each make ten, which shows that the refused ones asked both
    // as well.
    EXPECT_EQ(prompts.count(PromptKind::Text), 10);
    EXPECT_EQ(prompts.texts(PromptKind::Warn).last(), i18n::tr("errors.field_required", {{"field", "nom"}}));
    // Each point stored is announced, for the frame to read the circuit again; a refusal is not.
    EXPECT_EQ(said.sources(), (std::vector<const QWidget*>{&tab, &tab, &tab}));
    auto rows = table(tab, "circuits_points")->rows_for_export().second;
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (QStringList{"1", "Mosquée", "07:05"}));
    EXPECT_EQ(rows[1], (QStringList{"2", "École", ""}));
    EXPECT_EQ(rows[2], (QStringList{"3", "Souk", "07:20"}));

    // The table's selection works by identifier, which the test does not know, so it is read from
    // the database. The result is dereferenced directly and therefore relies on "École" having
    // been stored above.
    const Id ecole = *read([&](db::Session& s) {
        return s.scalar<long long>("SELECT id FROM \"POINTS_RAMASSAGE\" WHERE nom = 'École'");
    });
    table(tab, "circuits_points")->select_id(ecole);
    button(tab, "circuits_up")->click();
    rows = table(tab, "circuits_points")->rows_for_export().second;
    // Moving up exchanges places with the neighbour above: "École" goes from 2 to 1 and "Mosquée"
    // from 1 to 2, so the numbers still read 1, 2, 3.
    EXPECT_EQ(column(rows, 1), (QStringList{"École", "Mosquée", "Souk"}));
    EXPECT_EQ(column(rows, 0), (QStringList{"1", "2", "3"}));
    // The selection follows the point and not the row, so repeated clicks keep moving the same
    // point.
    EXPECT_EQ(table(tab, "circuits_points")->selected_id().toLongLong(), ecole);
    button(tab, "circuits_up")->click();  // already first: nothing changes, nothing is said
    EXPECT_EQ(column(table(tab, "circuits_points")->rows_for_export().second, 1),
              (QStringList{"École", "Mosquée", "Souk"}));
    EXPECT_EQ(table(tab, "circuits_points")->selected_id().toLongLong(), ecole);
    // Two warnings are expected by now, the bad time and the blank name; the final check compares
    // with this count to show that moving and removing add none.
    const int warnings = prompts.count(PromptKind::Warn);

    // This undoes the move, which puts "École" back at number 2, between the other two.
    button(tab, "circuits_down")->click();
    // Removal asks for confirmation first; a "no" must leave all three points in place.
    prompts.answer_confirm(false);
    button(tab, "circuits_remove_point")->click();
    EXPECT_EQ(table(tab, "circuits_points")->rows_for_export().second.size(), 3u);
    prompts.answer_confirm(true);
    button(tab, "circuits_remove_point")->click();  // "École", now in the middle
    rows = table(tab, "circuits_points")->rows_for_export().second;
    EXPECT_EQ(column(rows, 1), (QStringList{"Mosquée", "Souk"}));
    // "Souk" keeps number 3 after number 2 is removed: the order has a gap and is not closed up.
    EXPECT_EQ(column(rows, 0), (QStringList{"1", "3"}));
    EXPECT_EQ(prompts.count(PromptKind::Warn), warnings);
}

TEST_F(CircuitsTabTest, TripsShowTheirOccupancyAndPassengersAreAddedAndRemovedOnTheSelectedTrip) {
    ScriptedPrompts prompts;
    const Id a = transport_group(district_a);
    const Id c = named_circuit(a, QStringLiteral("Nord"));
    const Id stop = point(c, 1);
    const Id v = vehicle(19);
    // The days are given as "5,1,3" on purpose: the row below must list them as 1, 3, 5.
    const Id trip = add_trip(c, able_driver(QStringLiteral("Tazi")), v, QStringLiteral("RETOUR"),
                             QTime(13, 45), QStringLiteral("5,1,3"));
    const auto regs = registrations(a, 2);
    write([&](db::Session& s) {
        // Only the second registration gets a pick-up point, set directly in the table, so that
        // the passenger list has a "Point 1" to show for this student.
        s.exec("UPDATE \"INSCRIPTIONS_TRANSPORT\" SET point_ramassage_id = ? WHERE id = ?", stop, regs[1]);
    });
    auto ctx = context(every_permission());
    CircuitsTab tab(ctx);
    tab.refresh();
    auto trips = table(tab, "circuits_trips")->rows_for_export().second;
    ASSERT_EQ(trips.size(), 1u);
    // The last cell is passengers over the vehicle's seats: nobody yet out of 19.
    EXPECT_EQ(trips[0], (QStringList{i18n::tr("circuits.RETOUR"), "13:45",
                                     i18n::tr("days_short.1") + " " + i18n::tr("days_short.3") + " " +
                                         i18n::tr("days_short.5"),
                                     "Tazi Omar", row<models::Vehicule>(v).code, "0/19"}));

    // No trip is selected after a refresh, so the click informs the user and asks nothing; the
    // scripted choice is queued only later.
    button(tab, "circuits_add_passenger")->click();
    EXPECT_EQ(prompts.texts(PromptKind::Info), QStringList{i18n::tr("circuits.select_trip")});
    table(tab, "circuits_trips")->select_id(trip);
    const auto second = row<models::Eleve>(row<models::InscriptionTransport>(regs[1]).eleve_id);
    // The answer must equal the offered entry letter for letter: code, long dash, family name,
    // first name.
    const QString label =
        second.code + QStringLiteral(" \u2014 ") + second.nom + QLatin1Char(' ') + second.prenom;
    prompts.answer_item(label);
    button(tab, "circuits_add_passenger")->click();
    // Adding a passenger updates the trip's row from 0/19 to 1/19 and must keep the trip selected,
    // or the passenger list and the next clicks would lose their target.
    EXPECT_EQ(table(tab, "circuits_trips")->selected_id().toLongLong(), trip);
    EXPECT_EQ(table(tab, "circuits_trips")->rows_for_export().second[0].last(), QStringLiteral("1/19"));
    auto riders = table(tab, "circuits_passengers")->rows_for_export().second;
    ASSERT_EQ(riders.size(), 1u);
    EXPECT_EQ(riders[0], (QStringList{second.code, second.nom + " " + second.prenom, "Point 1"}));

    prompts.answer_item(label);
    button(tab, "circuits_add_passenger")->click();
    // Adding the same student to the same trip again is refused with a warning; the later check
    // still finds one passenger.
    EXPECT_EQ(prompts.texts(PromptKind::Warn), QStringList{i18n::tr("errors.passenger_duplicate")});

    button(tab, "circuits_remove_passenger")->click();  // no passenger selected: nothing
    EXPECT_EQ(table(tab, "circuits_passengers")->rows_for_export().second.size(), 1u);
    // The test does not know the passenger's identifier, so it takes it from the first cell, where
    // the model keeps it under ID_ROLE.
    table(tab, "circuits_passengers")
        ->select_id(table(tab, "circuits_passengers")->model()->index(0, 0).data(ui::components::ID_ROLE));
    button(tab, "circuits_remove_passenger")->click();
    EXPECT_TRUE(table(tab, "circuits_passengers")->rows_for_export().second.empty());
    EXPECT_EQ(table(tab, "circuits_trips")->selected_id().toLongLong(), trip);
    // The condition "1" holds for every row, so this counts the whole table: the removal reached
    // the database and not just the screen.
    EXPECT_EQ(count_where("PASSAGERS_TRAJETS", "1"), 0);
}

TEST_F(CircuitsTabTest, ANewTripFromTheTabIsListedAndItsRoadSheetPrintsUnderAForcedSuffix) {
    ScriptedPrompts prompts;
    const Id a = transport_group(district_a);
    named_circuit(a, QStringLiteral("Nord"));
    able_driver(QStringLiteral("Tazi"));
    vehicle(19);
    auto ctx = context(every_permission());
    CircuitsTab tab(ctx);
    tab.refresh();
    // No trip exists yet, so the road sheet has no subject: the user is told to select one and no
    // file name is asked for.
    button(tab, "circuits_roadmap")->click();
    EXPECT_EQ(prompts.texts(PromptKind::Info), QStringList{i18n::tr("circuits.select_trip")});

    // The handler is set before the click because the modal dialog keeps the click from returning
    // until it closes. It saves whatever the dialog preselects, so the one driver and one vehicle
    // created above must be enough. The cast is unchecked: the next modal must be a TripDialog.
    when_modal([](QWidget* w) {
        trip_dialog_view(*static_cast<ui::transport::TripDialog*>(w)).save_button->click();
    });
    button(tab, "circuits_new_trip")->click();
    ASSERT_EQ(table(tab, "circuits_trips")->rows_for_export().second.size(), 1u);
    // The new trip is selected on return, so its road sheet can be printed without another click
    // in the table.
    ASSERT_TRUE(table(tab, "circuits_trips")->selected_id().isValid());

    // The typed name has no ending at all; the document must still appear as "feuille.pdf".
    const QString typed = data_->path() + QStringLiteral("/feuille");
    prompts.answer_file(typed);
    button(tab, "circuits_roadmap")->click();
    // Printing runs in the background; the file, the opening and the audit row exist only after
    // this wait.
    ui::components::wait_for_background();
    const auto asked = prompts.calls(PromptKind::SaveFile);
    // The earlier click without a trip must not have asked for a file, so this is the only
    // request.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].text.endsWith(QStringLiteral("feuille_de_route.pdf")))
        << asked[0].text.toStdString();
    EXPECT_TRUE(QFile::exists(typed + QStringLiteral(".pdf")));
    EXPECT_EQ(prompts.count(PromptKind::OpenUrl), 1);
    EXPECT_EQ(audit_rows("IMPRESSION", "TRAJETS_PLANIFIES"), 1);
    EXPECT_EQ(prompts.count(PromptKind::Warn) + prompts.count(PromptKind::Critical), 0);
}

TEST_F(CircuitsTabTest, ButtonsFollowTheRightsOfTheActor) {
    ScriptedPrompts prompts;
    struct Case {
        std::set<QString> left_out;
        bool manage;
        bool print;
    };
    // Each case leaves out a single right, so a button that depends on the wrong one shows up:
    // without "transport.gerer" the eight editing buttons are off and printing stays on; without
    // "documents.voir" it is the reverse.
    for (const auto& c : {Case{{"transport.gerer"}, false, true}, Case{{"documents.voir"}, true, false}}) {
        auto ctx = context(every_permission_but(c.left_out));
        // refresh() is not called: the buttons must be right as soon as the tab is built, whatever
        // data exists.
        CircuitsTab tab(ctx);
        for (QPushButton* b :
             {button(tab, "circuits_new"), button(tab, "circuits_add_point"), button(tab, "circuits_up"),
              button(tab, "circuits_down"), button(tab, "circuits_remove_point"),
              button(tab, "circuits_new_trip"), button(tab, "circuits_add_passenger"),
              button(tab, "circuits_remove_passenger")})
            EXPECT_EQ(b->isEnabled(), c.manage) << b->objectName().toStdString();
        EXPECT_EQ(button(tab, "circuits_roadmap")->isEnabled(), c.print);
    }
}

}  // namespace
}  // namespace darsova::testing::fleet_ui
