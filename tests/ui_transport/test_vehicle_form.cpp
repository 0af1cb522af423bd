// The vehicle form: every field saved in one write, texts trimmed by the service; a licence
// category deactivated since it was chosen kept until another is picked; an edit whose read
// failed never saves.
#include <gtest/gtest.h>

#include "darsova/database/base.h"
#include "darsova/i18n/translation.h"
#include "darsova/ui/modules/transport/vehicle_form.h"
#include "fleet_support.h"
#include "support/actors.h"
#include "vehicle_form_view.h"

namespace darsova::testing::fleet_ui {
namespace {

using ui::transport::VehicleForm;

// The tests compare what the form shows with what is stored, reading the row back after each save.
// The two helpers give them that row and a vehicle with no field left blank.
class VehicleFormTest : public FleetScreenTest {
  protected:
    models::Vehicule stored(Id id) { return row<models::Vehicule>(id); }
    // A vehicle with every field filled, its seats beyond the form's usual range (recorded before
    // the service held them to it).
    Id full_vehicle(Id category_id) {
        ts::VehicleData d;
        d.immatriculation = QStringLiteral("12345-B-6");
        // A count the service accepts; the UPDATE below then raises it to 150 directly in the
        // table.
        d.places_autorisees = 30;
        d.marque = QStringLiteral("Mercedes");
        d.modele = QStringLiteral("Sprinter");
        d.type_vehicule = QStringLiteral("Minibus");
        d.categorie_permis_id = category_id;
        d.date_assurance = QDate(2025, 6, 30);
        d.date_visite_technique = QDate(2025, 3, 31);
        d.observations = QStringLiteral("Climatisé");
        // The save and the raw update share one write, so callers only ever see the vehicle with
        // 150 seats.
        return write([&](db::Session& s) {
            const Id id = ts::save_vehicle(s, actor, d).id;
            s.exec("UPDATE \"VEHICULES\" SET places_autorisees = 150 WHERE id = ?", id);
            return id;
        });
    }
};

TEST_F(VehicleFormTest, NewVehicleSavedTrimmedWithBlanksAsNone) {
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    VehicleForm form(ctx);
    const auto fields = vehicle_form_view(form);
    EXPECT_EQ(form.windowTitle(), i18n::tr("vehicles.new"));
    EXPECT_EQ(fields.seats->value(), 8);
    // The entry for no category carries an invalid QVariant as its data, which is how it is told
    // apart from a real category id.
    EXPECT_FALSE(fields.cat->currentData().isValid());
    EXPECT_FALSE(fields.insurance->date());
    EXPECT_FALSE(fields.inspection->date());
    // The plate is trimmed and also put in capitals: "  ab-12 " is stored as "AB-12". The vehicle
    // type below is trimmed only, so " Minibus " keeps its case.
    fields.immat->setText(QStringLiteral("  ab-12 "));
    // Blanks alone count as nothing entered: the brand is stored as null, not as an empty text.
    fields.brand->setText(QStringLiteral("   "));
    fields.kind->setText(QStringLiteral(" Minibus "));
    // The category is picked by its id, held as the entry's data, so the test does not depend on
    // the label or on the order of the list.
    fields.cat->setCurrentIndex(fields.cat->findData(QVariant::fromValue(category("D"))));
    fields.insurance->set_date(QDate(2025, 1, 31));
    fields.save_button->click();
    ASSERT_EQ(form.result(), QDialog::Accepted) << prompts.texts(PromptKind::Warn).join(' ').toStdString();
    // Has to hold before the id is dereferenced on the next line.
    ASSERT_TRUE(form.vehicle());
    const auto v = stored(*form.vehicle());
    EXPECT_EQ(v.immatriculation, QStringLiteral("AB-12"));
    EXPECT_EQ(v.marque, std::nullopt);
    EXPECT_EQ(v.type_vehicule, std::optional<QString>(QStringLiteral("Minibus")));
    EXPECT_EQ(v.places_autorisees, 8);
    EXPECT_EQ(v.categorie_permis_id, std::optional<Id>(category("D")));
    EXPECT_EQ(v.date_assurance, std::optional<QDate>(QDate(2025, 1, 31)));
    EXPECT_EQ(v.date_visite_technique, std::nullopt);
    EXPECT_TRUE(prompts.calls().empty());
}

TEST_F(VehicleFormTest, PlateDifferingOnlyInCaseAndBlanksIsRefusedAndTheFormKeepsWhatWasTyped) {
    ScriptedPrompts prompts;
    vehicle(20, QStringLiteral("AB-12"));
    auto ctx = context(every_permission());
    VehicleForm form(ctx);
    const auto fields = vehicle_form_view(form);
    fields.immat->setText(QStringLiteral(" ab-12"));
    fields.model->setText(QStringLiteral("Hiace"));
    fields.save_button->click();
    EXPECT_NE(form.result(), QDialog::Accepted);
    // The message quotes the plate as it would be stored, "AB-12", while the field checked below
    // still holds " ab-12" as typed. Comparing the whole list also shows that there was just one
    // warning.
    EXPECT_EQ(prompts.texts(PromptKind::Warn),
              QStringList{i18n::tr("errors.duplicate", {{"value", QStringLiteral("AB-12")}})});
    EXPECT_EQ(fields.immat->text(), QStringLiteral(" ab-12"));
    EXPECT_EQ(fields.model->text(), QStringLiteral("Hiace"));
    // The condition "1" is true for every row, so this counts the whole table: only the vehicle
    // created at the start.
    EXPECT_EQ(count_where("VEHICULES", "1"), 1);
}

// Saved unchanged, the vehicle keeps every stored value: its deactivated licence category (the
// licence check stays on), its seats beyond the spin box's usual 100, its dates and texts.
TEST_F(VehicleFormTest, UnchangedEditKeepsEveryStoredValueAndADeactivatedCategory) {
    ScriptedPrompts prompts;
    const Id d = category("D");
    const Id id = full_vehicle(d);
    // Deactivated only after the vehicle was saved with it and before the form opens, so the form
    // meets a category that is no longer active but still in use.
    write([&](db::Session& s) { s.exec("UPDATE \"CATEGORIES_PERMIS\" SET actif = 0 WHERE id = ?", d); });
    // Taken after full_vehicle has raised the seats, so it is the state an unchanged save has to
    // reproduce.
    const auto before = stored(id);
    auto ctx = context(every_permission());
    VehicleForm form(ctx, id);
    const auto fields = vehicle_form_view(form);
    EXPECT_EQ(form.windowTitle(), i18n::tr("vehicles.edit"));
    EXPECT_EQ(fields.cat->currentData().toLongLong(), d);
    EXPECT_TRUE(fields.cat->currentText().startsWith(QStringLiteral("D \u2014 ")));
    // A QSpinBox clamps a value to its range, so 150 can only be read back if the form widened the
    // range for this vehicle. Clamped to 100, the seats would be altered by the save.
    EXPECT_EQ(fields.seats->value(), 150);
    fields.save_button->click();
    ASSERT_EQ(form.result(), QDialog::Accepted) << prompts.texts(PromptKind::Warn).join(' ').toStdString();
    const auto after = stored(id);
    EXPECT_EQ(after.categorie_permis_id, std::optional<Id>(d));
    EXPECT_EQ(after.places_autorisees, 150);
    // The four optional texts can be dereferenced because full_vehicle fills them all; joined
    // together, a change in any one makes the comparison fail.
    EXPECT_EQ(
        after.immatriculation + *after.marque + *after.modele + *after.type_vehicule + *after.observations,
        before.immatriculation + *before.marque + *before.modele + *before.type_vehicule +
            *before.observations);
    EXPECT_EQ(after.date_assurance, before.date_assurance);
    EXPECT_EQ(after.date_visite_technique, before.date_visite_technique);
}

TEST_F(VehicleFormTest, PickingNoCategoryAndBlankingADateClearThem) {
    ScriptedPrompts prompts;
    const Id id = full_vehicle(category("D"));
    auto ctx = context(every_permission());
    VehicleForm form(ctx, id);
    const auto fields = vehicle_form_view(form);
    // The first entry is the one for no category.
    fields.cat->setCurrentIndex(0);
    fields.insurance->set_date(std::nullopt);
    fields.save_button->click();
    ASSERT_EQ(form.result(), QDialog::Accepted);
    const auto v = stored(id);
    EXPECT_EQ(v.categorie_permis_id, std::nullopt);
    EXPECT_EQ(v.date_assurance, std::nullopt);
    // The inspection date was not touched and stays, so only the date that was blanked is cleared.
    EXPECT_EQ(v.date_visite_technique, std::optional<QDate>(QDate(2025, 3, 31)));
}

// A blank form must never overwrite the vehicle it could not read.
TEST_F(VehicleFormTest, FailedReadDisablesSave) {
    ScriptedPrompts prompts;
    const Id id = full_vehicle(category("B"));
    auto ctx = context(every_permission());
    // The first kind of failure: the table cannot be read while the form is being built. The form
    // lives and dies inside the callback, and the table is back for the checks further down.
    without_table(QStringLiteral("VEHICULES"), [&] {
        VehicleForm form(ctx, id);
        const auto fields = vehicle_form_view(form);
        EXPECT_FALSE(fields.save_button->isEnabled());
        EXPECT_EQ(prompts.count(PromptKind::Critical), 1);
    });
    // The second kind: the table can be read, but no vehicle has this id.
    VehicleForm gone(ctx, id + 100);
    const auto gone_fields = vehicle_form_view(gone);
    EXPECT_FALSE(gone_fields.save_button->isEnabled());
    // A plate is filled in so that a save cannot be turned down merely because the plate is blank.
    gone_fields.immat->setText(QStringLiteral("NEW-1"));
    // Bypasses the disabled button to check save() itself. The count below shows that no vehicle
    // was added, and the brand that the existing one was not overwritten.
    gone.save();
    EXPECT_NE(gone.result(), QDialog::Accepted);
    EXPECT_EQ(count_where("VEHICULES", "1"), 1);
    EXPECT_EQ(stored(id).marque, std::optional<QString>(QStringLiteral("Mercedes")));
}

}  // namespace
}  // namespace darsova::testing::fleet_ui
