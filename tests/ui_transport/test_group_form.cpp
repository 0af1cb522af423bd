// The group form: what a new group starts with, what a save stores, a deactivated district kept
// when the group is saved unchanged, and no save after a failed read.
#include <gtest/gtest.h>

#include "darsova/ui/components/amount_field.h"
#include "darsova/ui/components/form_state.h"
#include "darsova/ui/modules/transport/group_form.h"
#include "groups_support.h"
#include "groups_view.h"

namespace darsova::testing::groups_ui {
namespace {

using ui::transport::GroupForm;

class GroupFormTest : public GroupsScreenTest {};

TEST_F(GroupFormTest, NewGroupStartsWithTheFirstActiveDistrictAndStoresWhatWasTyped) {
    ScriptedPrompts prompts;
    const Id inactive = district("Anfa");  // first by name, but deactivated
    sql(QStringLiteral("UPDATE QUARTIERS SET actif = 0 WHERE id = %1").arg(inactive));
    auto ctx = context();
    GroupForm form(ctx, std::nullopt);
    const auto v = group_form_view(form);
    EXPECT_EQ(form.windowTitle(), i18n::tr("transport.new_group"));
    EXPECT_EQ(v.district->currentData().toLongLong(), district_a);  // "Hay Al Amal" before "Maarif"
    EXPECT_EQ(v.district->findData(QVariant::fromValue(static_cast<qlonglong>(inactive))), -1);
    EXPECT_EQ(v.capacity->value(), 15);
    EXPECT_EQ(v.fee->money(), Money::of(Decimal(0)));

    v.district->setCurrentIndex(
        v.district->findData(QVariant::fromValue(static_cast<qlonglong>(district_b))));
    v.capacity->setValue(22);
    v.fee->set_amount(Money::of(Decimal::from_string("150")));
    v.remarks->setText(QStringLiteral("   "));
    v.save_button->click();
    ASSERT_EQ(prompts.count(PromptKind::Warn), 0);
    ASSERT_TRUE(form.group());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    const auto g = row<models::GroupeTransport>(*form.group());
    EXPECT_EQ(g.quartier_id, district_b);
    EXPECT_EQ(g.capacite_maximale, 22);
    ASSERT_TRUE(g.tarif_mensuel);
    EXPECT_EQ(*g.tarif_mensuel, Decimal::from_string("150.00"));
    EXPECT_FALSE(g.remarques);  // blanks are no remarks
}

// A group saved unchanged keeps its deactivated district: the form shows it as such and sends it.
TEST_F(GroupFormTest, SavedUnchangedKeepsItsDeactivatedDistrict) {
    ScriptedPrompts prompts;
    const Id group = transport_group(district_b, 18, QStringLiteral("275"));
    sql(QStringLiteral("UPDATE QUARTIERS SET actif = 0 WHERE id = %1").arg(district_b));
    auto ctx = context();
    GroupForm form(ctx, group);
    const auto v = group_form_view(form);
    EXPECT_EQ(form.windowTitle(), i18n::tr("transport.edit_group"));
    EXPECT_EQ(v.district->currentData().toLongLong(), district_b);
    EXPECT_EQ(v.district->currentText(), ui::components::not_offered_text(QStringLiteral("Maarif")));
    EXPECT_EQ(v.fee->money(), Money::of(Decimal::from_string("275")));
    v.save_button->click();
    EXPECT_EQ(prompts.count(PromptKind::Warn), 0);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    const auto g = row<models::GroupeTransport>(group);
    EXPECT_EQ(g.quartier_id, district_b);
    EXPECT_EQ(g.capacite_maximale, 18);
    EXPECT_EQ(*g.tarif_mensuel, Decimal::from_string("275.00"));
}

// A read that fails leaves a blank form: Save stays disabled so that it cannot overwrite the group.
TEST_F(GroupFormTest, FailedReadDisablesSave) {
    ScriptedPrompts prompts;
    const Id group = transport_group(district_a, 12);
    auto ctx = context();
    without_table(QStringLiteral("QUARTIERS"), [&] {
        GroupForm form(ctx, group);
        const auto v = group_form_view(form);
        EXPECT_FALSE(v.save_button->isEnabled());
        EXPECT_EQ(prompts.count(PromptKind::Critical), 1);  // the failure is shown once
    });
    EXPECT_EQ(row<models::GroupeTransport>(group).capacite_maximale, 12);
}

// A refusal keeps the dialog open with what was typed.
TEST_F(GroupFormTest, SecondGroupForADistrictIsRefusedAndTheFormStaysOpen) {
    ScriptedPrompts prompts;
    transport_group(district_a);
    auto ctx = context();
    GroupForm form(ctx, std::nullopt);
    const auto v = group_form_view(form);
    v.capacity->setValue(9);
    v.save_button->click();
    ASSERT_EQ(prompts.count(PromptKind::Warn), 1);
    EXPECT_EQ(prompts.calls(PromptKind::Warn)[0].text, i18n::tr("errors.transport_district_has_group"));
    EXPECT_NE(form.result(), QDialog::Accepted);
    EXPECT_FALSE(form.group());
    EXPECT_EQ(v.capacity->value(), 9);
}

}  // namespace
}  // namespace darsova::testing::groups_ui
