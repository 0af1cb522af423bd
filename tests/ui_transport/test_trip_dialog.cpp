// The trip dialog: it opens on the group's own driver and vehicle when they are offered, with the
// default direction, time, days and dates; the ticked days are stored ascending; refusals keep the
// dialog open with what was entered; a failed read leaves nothing to save.
#include <gtest/gtest.h>

#include "darsova/database/base.h"
#include "darsova/i18n/translation.h"
#include "darsova/ui/modules/transport/trip_dialog.h"
#include "fleet_support.h"
#include "support/actors.h"
#include "trip_dialog_view.h"

namespace darsova::testing::fleet_ui {
namespace {

using ui::transport::TripDialog;

// SetUp leaves one group with a circuit, two able drivers and two vehicles, and assigns the group
// the driver and vehicle created second. A dialog that just took the first entry of a list would
// therefore open on the wrong ones.
class TripDialogTest : public FleetScreenTest {
  protected:
    void SetUp() override {
        FleetScreenTest::SetUp();
        group_id = transport_group(district_a);
        circuit_id = write([&](db::Session& s) { return ts::save_circuit(s, actor, group_id, "Nord").id; });
        // "Alaoui" sorts before "Tazi" and is created first, so by name or by id the group's own
        // driver is never the first one.
        first_driver = able_driver(QStringLiteral("Alaoui"));
        own_driver = able_driver(QStringLiteral("Tazi"));
        // The id is dropped: this vehicle only makes sure that own_vehicle is not the sole choice.
        vehicle(30);
        own_vehicle = vehicle(30);
        write(
            [&](db::Session& s) { ts::assign_driver_vehicle(s, actor, group_id, own_driver, own_vehicle); });
    }
    // Reads the whole table in id order, so an empty result means that no test step stored a trip.
    std::vector<models::TrajetPlanifie> trips() {
        return read([&](db::Session& s) { return db::select<models::TrajetPlanifie>(s, "ORDER BY id"); });
    }
    // Sets each of the seven boxes one way or the other, so days left out of the list are cleared.
    // With {5, 1, 3}, boxes 1, 3 and 5 end up ticked and 2, 4, 6 and 7 unticked; with {} none
    // stays ticked.
    static void tick_only(const TripDialog& d, std::initializer_list<int> wanted) {
        for (auto& [n, box] : trip_dialog_view(d).days)
            box->setChecked(std::find(wanted.begin(), wanted.end(), n) != wanted.end());
    }

    Id group_id = 0, circuit_id = 0, first_driver = 0, own_driver = 0, own_vehicle = 0;
};

TEST_F(TripDialogTest, OpensOnTheGroupsDriverAndVehicleAndSavesTheDefaults) {
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    // Only the circuit is passed in; the group's driver and vehicle have to be reached through it.
    TripDialog dialog(ctx, circuit_id);
    const auto v = trip_dialog_view(dialog);
    EXPECT_EQ(dialog.windowTitle(), i18n::tr("circuits.new_trip"));
    EXPECT_EQ(v.driver->currentData().toLongLong(), own_driver);
    EXPECT_EQ(v.vehicle->currentData().toLongLong(), own_vehicle);
    EXPECT_EQ(v.direction->currentData().toString(), QStringLiteral("ALLER"));
    EXPECT_EQ(v.departure->time(), QTime(7, 30));
    // Monday to Saturday are ticked by default; Sunday, day 7, is not.
    EXPECT_EQ(dialog.days_text(), QStringLiteral("1,2,3,4,5,6"));
    EXPECT_EQ(v.start->date(), QDate(2024, 10, 1));
    EXPECT_FALSE(v.end->date());
    v.save_button->click();
    // An assertion rather than an expectation, because dialog.trip() is dereferenced below. If the
    // save is refused, the warnings are printed as the reason.
    ASSERT_EQ(dialog.result(), QDialog::Accepted) << prompts.texts(PromptKind::Warn).join(' ').toStdString();
    const auto stored = trips();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].id, *dialog.trip());
    EXPECT_EQ(stored[0].jours, QStringLiteral("1,2,3,4,5,6"));
    EXPECT_EQ(stored[0].heure_depart, QTime(7, 30));
    EXPECT_EQ(stored[0].date_debut, QDate(2024, 10, 1));
    EXPECT_EQ(stored[0].date_fin, std::nullopt);
    EXPECT_EQ(stored[0].chauffeur_id, own_driver);
    EXPECT_TRUE(prompts.calls().empty());
}

TEST_F(TripDialogTest, AGroupDriverWhoIsNotActiveGivesWayToTheFirstByName) {
    ScriptedPrompts prompts;
    // The suspension comes before the dialog is built, since the driver list is examined straight
    // after construction.
    status(own_driver, QStringLiteral("SUSPENDU"));
    auto ctx = context(every_permission());
    TripDialog dialog(ctx, circuit_id);
    const auto v = trip_dialog_view(dialog);
    EXPECT_EQ(v.driver->currentData().toLongLong(), first_driver);
    // Of the two drivers from SetUp one remains: the suspended driver is left out of the list, not
    // merely passed over as the default.
    EXPECT_EQ(v.driver->count(), 1);
}

TEST_F(TripDialogTest, DaysAreStoredAscendingAndRefusalsKeepWhatWasEntered) {
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    TripDialog dialog(ctx, circuit_id);
    const auto v = trip_dialog_view(dialog);
    tick_only(dialog, {});
    v.save_button->click();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(prompts.texts(PromptKind::Warn), QStringList{i18n::tr("errors.invalid_day")});

    // The days are named out of order on purpose; days_text() below must still give "1,3,5".
    tick_only(dialog, {5, 1, 3});
    // One day before the default start of 1 October 2024, the closest end date that is out of
    // order.
    v.end->set_date(QDate(2024, 9, 30));
    v.save_button->click();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    // The recorded warnings pile up, so last() picks this refusal and not the earlier one about
    // the days.
    EXPECT_EQ(prompts.texts(PromptKind::Warn).last(), i18n::tr("errors.dates_order"));
    EXPECT_EQ(dialog.days_text(), QStringLiteral("1,3,5"));
    EXPECT_TRUE(trips().empty());

    // Days and start are not entered again: the "1,3,5" stored below comes from the refused
    // attempt, which shows that the refusal cleared nothing.
    v.end->set_date(QDate(2025, 6, 30));
    v.direction->setCurrentIndex(v.direction->findData(QStringLiteral("RETOUR")));
    v.departure->setTime(QTime(13, 45));
    v.save_button->click();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    const auto t = trips().at(0);
    EXPECT_EQ(t.jours, QStringLiteral("1,3,5"));
    EXPECT_EQ(t.sens, QStringLiteral("RETOUR"));
    EXPECT_EQ(t.heure_depart, QTime(13, 45));
    EXPECT_EQ(t.date_fin, std::optional<QDate>(QDate(2025, 6, 30)));
}

TEST_F(TripDialogTest, WithoutAnActiveVehicleTheListIsEmptyAndSavingIsRefused) {
    ScriptedPrompts prompts;
    // Without a WHERE clause, this takes both vehicles out of service, the group's own included,
    // so there is nothing to fall back on.
    write([&](db::Session& s) { s.exec("UPDATE \"VEHICULES\" SET statut = 'MAINTENANCE'"); });
    auto ctx = context(every_permission());
    TripDialog dialog(ctx, circuit_id);
    const auto v = trip_dialog_view(dialog);
    EXPECT_EQ(v.vehicle->count(), 0);
    v.save_button->click();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(prompts.count(PromptKind::Warn), 1);
    EXPECT_TRUE(trips().empty());
}

TEST_F(TripDialogTest, AFailedReadLeavesNothingToSave) {
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    // SetUp saves a single circuit, so this id matches none and the read fails while the dialog is
    // being built.
    TripDialog dialog(ctx, circuit_id + 100);
    const auto v = trip_dialog_view(dialog);
    EXPECT_FALSE(dialog.loaded());
    EXPECT_FALSE(v.save_button->isEnabled());
    EXPECT_EQ(prompts.count(PromptKind::Critical), 1);
    // Called directly because click() does nothing on a disabled button; this checks that save()
    // itself stores nothing.
    dialog.save();
    EXPECT_TRUE(trips().empty());
}

}  // namespace
}  // namespace darsova::testing::fleet_ui
