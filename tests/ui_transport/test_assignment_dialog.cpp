// The driver and vehicle assignment dialog: what it offers and preselects, a suspended driver kept
// rather than silently removed, an assignment saved, and a group that cannot be read.
#include <gtest/gtest.h>

#include "darsova/ui/modules/transport/assignment_dialog.h"
#include "groups_support.h"
#include "transport_dialogs_view.h"

namespace darsova::testing::groups_ui {
namespace {

using ui::transport::AssignDialog;

class AssignDialogTest : public GroupsScreenTest {
  protected:
    // An active driver with a verified licence of category B, valid for years.
    Id able_driver(const QString& nom) {
        const Id id = driver(nom);
        auto p = permit_data(QStringLiteral("P-") + nom);
        p.expires = QDate(2030, 1, 1);
        p.verified_on = QDate(2024, 9, 1);
        permit(id, p);
        return id;
    }
    void assign(Id group, std::optional<Id> driver_id, std::optional<Id> vehicle_id) {
        write([&](db::Session& s) {
            ts::assign_driver_vehicle(s, actor, group, driver_id, vehicle_id, QDate(2024, 9, 1));
        });
    }
};

TEST_F(AssignDialogTest, OffersActiveDriversAndVehiclesAfterNoneAndSavesTheChoice) {
    ScriptedPrompts prompts;
    const Id group = transport_group(district_a, 16);
    const Id zaki = able_driver(QStringLiteral("ZAKI"));
    const Id amal = able_driver(QStringLiteral("AMAL"));
    const Id van = vehicle(16, QStringLiteral("AB-123-CD"));
    auto ctx = context();
    AssignDialog dialog(ctx, group);
    const auto v = assign_dialog_view(dialog);
    ASSERT_TRUE(dialog.ready());
    EXPECT_EQ(dialog.windowTitle(), i18n::tr("transport.assign_driver"));
    ASSERT_EQ(v.driver->count(), 3);
    EXPECT_EQ(v.driver->itemText(0), i18n::tr("common.none"));
    EXPECT_EQ(v.driver->itemData(1).toLongLong(), amal);  // by family name
    EXPECT_EQ(v.driver->itemData(2).toLongLong(), zaki);
    EXPECT_EQ(v.driver->currentIndex(), 0);
    EXPECT_EQ(v.vehicle->itemText(1),
              row<models::Vehicule>(van).code + QStringLiteral(" — AB-123-CD (16 pl.)"));

    v.driver->setCurrentIndex(v.driver->findData(item(zaki)));
    v.vehicle->setCurrentIndex(v.vehicle->findData(item(van)));
    v.save_button->click();
    ASSERT_EQ(prompts.count(PromptKind::Warn), 0);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const auto g = row<models::GroupeTransport>(group);
    EXPECT_EQ(g.chauffeur_id, std::optional<Id>(zaki));
    EXPECT_EQ(g.vehicule_id, std::optional<Id>(van));
}

// A driver no longer offered (suspended) stays selected, marked unavailable: saving unchanged
// never takes him off the group behind the user's back.
TEST_F(AssignDialogTest, SuspendedDriverStaysSelectedAndIsNotRemovedBySavingUnchanged) {
    ScriptedPrompts prompts;
    const Id group = transport_group(district_a, 16);
    const Id zaki = able_driver(QStringLiteral("ZAKI"));
    const Id van = vehicle(16);
    assign(group, zaki, van);
    status(zaki, QStringLiteral("SUSPENDU"));
    auto ctx = context();
    AssignDialog dialog(ctx, group);
    const auto v = assign_dialog_view(dialog);
    ASSERT_TRUE(dialog.ready());
    EXPECT_EQ(v.driver->currentData().toLongLong(), zaki);
    EXPECT_EQ(v.driver->currentText(),
              i18n::tr("transport.driver_absent", {{QStringLiteral("name"), QStringLiteral("ZAKI Omar")}}));
    EXPECT_EQ(v.vehicle->currentData().toLongLong(), van);
    v.save_button->click();
    EXPECT_EQ(row<models::GroupeTransport>(group).chauffeur_id, std::optional<Id>(zaki));
    EXPECT_EQ(row<models::GroupeTransport>(group).vehicule_id, std::optional<Id>(van));
}

TEST_F(AssignDialogTest, GroupThatCannotBeReadOpensNoDialog) {
    ScriptedPrompts prompts;
    auto ctx = context();
    AssignDialog dialog(ctx, 999);  // no such group
    const auto v = assign_dialog_view(dialog);
    EXPECT_FALSE(dialog.ready());
    EXPECT_FALSE(v.save_button->isEnabled());
    EXPECT_EQ(prompts.count(PromptKind::Critical), 1);
}

}  // namespace
}  // namespace darsova::testing::groups_ui
