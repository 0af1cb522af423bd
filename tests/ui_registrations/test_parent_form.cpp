// The parent form: what it sends, what the service refuses, and Save left disabled after a failed
// read so that blank fields never overwrite a stored guardian.
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QLabel>

#include "darsova/database/base.h"
#include "darsova/database/models/students.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/students/students.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/modules/parents/parent_form.h"
#include "parent_form_view.h"
#include "registrations_support.h"
#include "support/actors.h"

namespace darsova::testing {
namespace {

using i18n::tr;
using ui::components::PromptKind;
using ui::components::ScriptedPrompts;
using ui::parents::ParentForm;
namespace stu = services::students;

// Guardians are written and read back here without going through the form, so the checks compare
// what is stored with what the form was given.
class ParentFormTest : public RegistrationScreenTest {
  protected:
    // Only the name and the CIN vary, and a nullopt CIN is passed on as such. The tests compare
    // against the fixed phone numbers and profession, so changing one here changes what they must
    // expect.
    Id guardian(const QString& nom, const std::optional<QString>& cin) {
        stu::ParentData p;
        p.nom = std::optional<QString>(nom);
        p.prenom = std::optional<QString>(QStringLiteral("Karim"));
        p.cin = cin;
        p.telephone = std::optional<QString>(QStringLiteral("0600000000"));
        p.telephone2 = std::optional<QString>(QStringLiteral("0700000000"));
        p.profession = std::optional<QString>(QStringLiteral("Médecin"));
        return write([&](db::Session& s) { return stu::create_parent(s, admin, p).id; });
    }
    // Reads the row anew at each call, so a result taken before a save does not show that save.
    models::Parent stored(Id id) {
        return read([&](db::Session& s) { return db::get<models::Parent>(s, id); });
    }
};

TEST_F(ParentFormTest, OpensFilledAndMarksOnlyTheRequiredRows) {
    const Id id = guardian("Alaoui", QStringLiteral("AB123"));
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    ParentForm form(ctx, id);
    const auto v = parent_form_view(form);
    EXPECT_EQ(v.field("nom")->text(), QStringLiteral("Alaoui"));
    EXPECT_EQ(v.field("cin")->text(), QStringLiteral("AB123"));
    EXPECT_EQ(v.field("telephone2")->text(), QStringLiteral("0700000000"));
    EXPECT_TRUE(v.save_button->isEnabled());
    QStringList marked;
    // A required row is known by its label's text ending in " *". Both lists are sorted before
    // they are compared, since neither the order of the labels nor that of the translated texts
    // matters.
    for (auto* label : form.findChildren<QLabel*>())
        if (label->text().endsWith(" *")) marked << label->text();
    marked.sort();
    QStringList expected{tr("students.last_name") + " *", tr("students.first_name") + " *",
                         tr("parents.phone") + " *"};
    expected.sort();
    EXPECT_EQ(marked, expected);
}

TEST_F(ParentFormTest, SavesTheRecordAsTheServiceNormalisesIt) {
    const Id id = guardian("Alaoui", QStringLiteral("AB123"));
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    ParentForm form(ctx, id);
    const auto v = parent_form_view(form);
    v.field("nom")->setText(QStringLiteral("  Alami "));
    // Blanks inside the CIN go and its letters are raised: "cd 45 6" is stored as CD456. The name
    // and the notes lose only their outer blanks and line breaks.
    v.field("cin")->setText(QStringLiteral("cd 45 6"));
    v.field("telephone2")->clear();
    v.info->setPlainText(QStringLiteral("\n appeler le soir \n"));
    v.save_button->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    const auto p = stored(id);
    EXPECT_EQ(p.nom, QStringLiteral("Alami"));
    EXPECT_EQ(p.cin, std::optional<QString>(QStringLiteral("CD456")));
    // A cleared optional field is stored as null, not as an empty string.
    EXPECT_EQ(p.telephone2, std::nullopt);
    // Not touched on the form, so it must come through the save unchanged.
    EXPECT_EQ(p.profession, std::optional<QString>(QStringLiteral("Médecin")));
    EXPECT_EQ(p.informations, std::optional<QString>(QStringLiteral("appeler le soir")));
}

TEST_F(ParentFormTest, RefusalsKeepTheFormOpenAndWriteNothing) {
    const Id id = guardian("Alaoui", QStringLiteral("AB123"));
    // Holds the CIN that the second case tries to give to the first guardian.
    guardian("Bennis", QStringLiteral("XY789"));
    struct Case {
        const char* field;
        QString value;
        QString message;
    };
    // The first case is a name of blanks only, which counts as missing. The second, "xy 789",
    // collides only once normalised to XY789, and the message quotes that normalised form.
    const Case cases[] = {
        {"nom", QStringLiteral("   "), tr("errors.field_required", {{"field", "nom"}})},
        {"cin", QStringLiteral("xy 789"), tr("errors.parent_cin_exists", {{"cin", "XY789"}})},
    };
    auto ctx = context(every_permission());
    for (const Case& c : cases) {
        // New prompts and a new form for each case, so the list of warnings holds that case's
        // message alone and no edit carries over.
        ScriptedPrompts prompts;
        ParentForm form(ctx, id);
        const auto v = parent_form_view(form);
        v.field(c.field)->setText(c.value);
        // A blank telephone is reported only after a blank name.
        if (QLatin1String(c.field) == QLatin1String("nom")) v.field("telephone")->clear();
        v.save_button->click();
        EXPECT_EQ(prompts.texts(PromptKind::Warn), QStringList{c.message}) << c.field;
        EXPECT_NE(form.result(), QDialog::Accepted);
        // The field keeps what was typed, "xy 789" and not XY789, so the user can correct it.
        EXPECT_EQ(v.field(c.field)->text(), c.value);
    }
    const auto p = stored(id);
    EXPECT_EQ(p.nom, QStringLiteral("Alaoui"));
    // The first case also cleared the telephone, so the stored number shows that the refused save
    // wrote no part of the record.
    EXPECT_EQ(p.telephone, std::optional<QString>(QStringLiteral("0600000000")));
}

TEST_F(ParentFormTest, AfterAFailedReadSaveStaysDisabledAndNothingIsErased) {
    const Id id = guardian("Alaoui", QStringLiteral("AB123"));
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    // With its table renamed, the read made while the form is built fails; the rename therefore
    // has to come before the constructor.
    write([](db::Session& s) { s.exec("ALTER TABLE PARENTS RENAME TO GONE"); });
    ParentForm form(ctx, id);
    const auto v = parent_form_view(form);
    // The table is back before the save is tried, so a write would succeed if the form let it
    // through, and stored() can read the row.
    write([](db::Session& s) { s.exec("ALTER TABLE GONE RENAME TO PARENTS"); });
    EXPECT_EQ(prompts.count(PromptKind::Critical), 1);
    EXPECT_FALSE(v.save_button->isEnabled());
    EXPECT_FALSE(v.save_button->isHidden());
    // The three required fields are filled, so a refusal for a blank field cannot be what stops
    // the save.
    v.field("nom")->setText(QStringLiteral("Autre"));
    v.field("prenom")->setText(QStringLiteral("Nom"));
    v.field("telephone")->setText(QStringLiteral("0611"));
    // click() does nothing on a disabled button, so the signal is emitted directly to reach the
    // form's own check.
    emit form.findChild<QDialogButtonBox*>()->accepted();  // Enter or a click that gets through
    EXPECT_NE(form.result(), QDialog::Accepted);
    const auto p = stored(id);
    EXPECT_EQ(p.nom, QStringLiteral("Alaoui"));
    // The CIN and the profession were left blank on the form; a save would have erased them.
    EXPECT_EQ(p.cin, std::optional<QString>(QStringLiteral("AB123")));
    EXPECT_EQ(p.profession, std::optional<QString>(QStringLiteral("Médecin")));
}

}  // namespace
}  // namespace darsova::testing
