// The vehicles tab: every vehicle by code with its empty cells left empty, status changes on the
// selected vehicle (none selected: "transport.select_row"), the buttons fixed by the right to
// manage transport, and a reload in a fixed number of statements.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "darsova/database/base.h"
#include "darsova/i18n/translation.h"
#include "darsova/ui/modules/transport/vehicles_tab.h"
#include "fleet_support.h"
#include "support/actors.h"
#include "transport_view.h"

namespace darsova::testing::fleet_ui {
namespace {

using ui::transport::VehiclesTab;

class VehiclesTabTest : public FleetScreenTest {
  protected:
    // The rows as the table would export them, one list of cell texts per vehicle, in the order
    // shown.
    static std::vector<QStringList> shown(const VehiclesTab& tab) {
        return vehicles_view(tab).table->rows_for_export().second;
    }
    // The button's object name is the prefix followed by the status code, such as
    // "vehicles_set_ARCHIVE". findChild returns null for a code without a button, so callers pass
    // only codes that have one.
    QPushButton* status_button(const VehiclesTab& tab, const char* code) {
        return tab.findChild<QPushButton*>(QStringLiteral("vehicles_set_") + QLatin1String(code));
    }
};

TEST_F(VehiclesTabTest, ListsEveryVehicleByCodeWithEmptyCellsForWhatItLacks) {
    ScriptedPrompts prompts;
    ts::VehicleData d;
    d.immatriculation = QStringLiteral("77-a-7");
    d.places_autorisees = 19;
    d.marque = QStringLiteral("Toyota");
    d.modele = QStringLiteral("Coaster");
    d.categorie_permis_id = category("D");
    d.date_assurance = QDate(2025, 5, 1);
    d.date_visite_technique = QDate(2025, 2, 3);
    const Id first = write([&](db::Session& s) { return ts::save_vehicle(s, actor, d).id; });
    const Id bare = vehicle(8, QStringLiteral("88-B-8"));
    // An archived vehicle is still listed, with its status in the last column.
    write([&](db::Session& s) { ts::set_vehicle_status(s, actor, bare, QStringLiteral("ARCHIVE")); });
    auto ctx = context(every_permission());
    VehiclesTab tab(ctx);
    EXPECT_TRUE(shown(tab).empty());  // built without reading
    tab.refresh();
    const auto rows = shown(tab);
    ASSERT_EQ(rows.size(), 2u);
    // The dates are shown day first: 3 February 2025 reads "03/02/2025". The code is read back
    // from the row because the test never sets it, and the plate entered as "77-a-7" shows in
    // capitals.
    EXPECT_EQ(rows[0], (QStringList{row<models::Vehicule>(first).code, "77-A-7", "Toyota", "Coaster", "19",
                                    "D", "01/05/2025", "03/02/2025", i18n::tr("vehicles.st_ACTIF")}));
    // Five cells stay empty: brand, model, category and both dates. The seats and the status are
    // still shown.
    EXPECT_EQ(rows[1], (QStringList{row<models::Vehicule>(bare).code, "88-B-8", "", "", "8", "", "", "",
                                    i18n::tr("vehicles.st_ARCHIVE")}));
    EXPECT_TRUE(prompts.calls().empty());
}

TEST_F(VehiclesTabTest, StatusButtonChangesTheSelectedVehicleAndKeepsItSelected) {
    ScriptedPrompts prompts;
    // Takes the first row, so the vehicle under test is the second one, shown(tab)[1] below.
    vehicle(20);
    const Id id = vehicle(30);
    auto ctx = context(every_permission());
    VehiclesTab tab(ctx);
    tab.refresh();
    // Nothing is selected yet, so the click only brings up the message and journals nothing.
    status_button(tab, "MAINTENANCE")->click();
    EXPECT_EQ(prompts.texts(PromptKind::Info), QStringList{i18n::tr("transport.select_row")});
    EXPECT_EQ(audit_rows("STATUT", "VEHICULES"), 0);

    const auto view = vehicles_view(tab);
    view.table->select_id(id);
    status_button(tab, "MAINTENANCE")->click();
    EXPECT_EQ(row<models::Vehicule>(id).statut, QStringLiteral("MAINTENANCE"));
    // The selection has to survive the reload after a change, or the further clicks below would
    // find no vehicle to act on.
    EXPECT_EQ(view.table->selected_id().toLongLong(), id);
    EXPECT_EQ(shown(tab)[1].last(), i18n::tr("vehicles.st_MAINTENANCE"));
    // The status it already has is set, and journalled, again.
    status_button(tab, "MAINTENANCE")->click();
    // One entry for each of the two clicks made with a row selected; the first click, without a
    // selection, added none.
    EXPECT_EQ(audit_rows("STATUT", "VEHICULES"), 2);
    // An archived vehicle comes back into service.
    status_button(tab, "ARCHIVE")->click();
    status_button(tab, "ACTIF")->click();
    EXPECT_EQ(row<models::Vehicule>(id).statut, QStringLiteral("ACTIF"));
    EXPECT_EQ(prompts.count(PromptKind::Warn) + prompts.count(PromptKind::Critical), 0);
}

TEST_F(VehiclesTabTest, WithoutTheRightToManageTransportTheListShowsAndEveryButtonIsDisabled) {
    ScriptedPrompts prompts;
    const Id id = vehicle(20);
    // Every other permission is granted, so a disabled button can only be due to this one.
    auto ctx = context(every_permission_but({"transport.gerer"}));
    VehiclesTab tab(ctx);
    tab.refresh();
    EXPECT_EQ(shown(tab).size(), 1u);
    const auto view = vehicles_view(tab);
    EXPECT_FALSE(view.btn_new->isEnabled());
    EXPECT_FALSE(view.btn_edit->isEnabled());
    // Found by name prefix rather than by a list of codes, so a status button added later is
    // checked too once the count below is updated.
    const auto status_buttons =
        tab.findChildren<QPushButton*>(QRegularExpression(QStringLiteral("^vehicles_set_")));
    ASSERT_EQ(status_buttons.size(), 4);
    for (auto* b : status_buttons) EXPECT_FALSE(b->isEnabled());
    // Editing from the list (a double-click) opens nothing: no dialog is left to block the test.
    view.table->select_id(id);
    // Called directly, with a row selected, so that the missing right is what stops it and not a
    // missing selection, which would have shown a message.
    tab.edit();
    EXPECT_TRUE(prompts.calls().empty());
}

TEST_F(VehiclesTabTest, ReloadRunsAFixedNumberOfStatementsAndWritesNothing) {
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    VehiclesTab tab(ctx);
    vehicle(20);
    // The baseline, with a single vehicle in the list.
    const auto one = statements_counted([&] { tab.refresh(); });
    for (int i = 0; i < 6; ++i) vehicle(20);
    // Six more vehicles: if each row ran a query of its own, this count would exceed the baseline
    // by at least six.
    const auto seven = statements_counted([&] { tab.refresh(); });
    EXPECT_EQ(one.run, seven.run);
    EXPECT_EQ(seven.written, 0);
    EXPECT_EQ(shown(tab).size(), 7u);
}

}  // namespace
}  // namespace darsova::testing::fleet_ui
