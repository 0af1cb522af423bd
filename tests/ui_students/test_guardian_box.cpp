// The guardian panel: what it captures, and the lookup by identity card number that binds it to a
// guardian already on file.
#include <gtest/gtest.h>

#include "darsova/database/base.h"
#include "darsova/i18n/translation.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/modules/students/guardian_box.h"
#include "guardian_view.h"
#include "students_support.h"

namespace darsova::testing {
namespace {

using ui::students::GuardianBox;

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class GuardianBoxTest : public StudentScreenTest {};

QString given(const std::optional<std::optional<QString>>& v) {
    return v && *v ? **v : QStringLiteral("<none>");
}

TEST_F(GuardianBoxTest, UntouchedPanelCapturesAnEmptyFatherAsMainAndFinancialGuardian) {
    GuardianBox box;
    const auto v = guardian_view(box);
    const auto row = box.data();
    // Inside this loop v is a captured field and hides the view of the same name, which is visible
    // again after it.
    for (const auto& v : {row.parent.nom, row.parent.prenom, row.parent.telephone, row.parent.telephone2,
                          row.parent.profession, row.parent.adresse, row.parent.cin})
        EXPECT_EQ(given(v), QString());
    EXPECT_FALSE(row.parent.email);  // left out: a guardian on file keeps it
    EXPECT_FALSE(row.parent.informations);
    EXPECT_EQ(row.relation, QStringLiteral("PERE"));
    EXPECT_FALSE(row.parent_id);
    EXPECT_TRUE(row.financial);
    EXPECT_TRUE(row.main_contact);
    EXPECT_EQ(v.kind->count(), 2);
    EXPECT_EQ(v.cin->maxLength(), 20);
}

TEST_F(GuardianBoxTest, TypedCinFindsTheStoredGuardianWhateverItsCaseAndSpaces) {
    const auto id = add_parent("Alaoui", "Karim", QStringLiteral("AB123456"), "0611223344");
    // An inactive guardian is found as well.
    write([&](db::Session& s) { s.exec("UPDATE PARENTS SET actif = 0 WHERE id = ?", id); });
    // Both spellings have to reduce to the stored AB123456: " ab 123 456 " loses its outer and
    // inner spaces and is put in capitals. A new box for each spelling keeps the first match from
    // hiding a failure of the second.
    for (const QString& typed : {QStringLiteral("ab123456"), QStringLiteral(" ab 123 456 ")}) {
        GuardianBox box;
        const auto v = guardian_view(box);
        // Text typed earlier has to give way to the stored name once a guardian is found.
        v.field("nom")->setText("typed before");
        v.cin->setText(typed);
        box.find();
        EXPECT_EQ(box.bound_parent(), id) << typed.toStdString();
        EXPECT_EQ(v.field("nom")->text(), QStringLiteral("Alaoui"));
        EXPECT_EQ(v.field("telephone")->text(), QStringLiteral("0611223344"));
        EXPECT_EQ(v.cin->text(), QStringLiteral("AB123456"));
        EXPECT_TRUE(v.status->text().contains(QStringLiteral("Alaoui Karim")));
    }
}

TEST_F(GuardianBoxTest, LeavingTheCinFieldRunsTheLookup) {
    const auto id = add_parent("Bennani", "Sara", QStringLiteral("CD1"));
    GuardianBox box;
    const auto v = guardian_view(box);
    v.cin->setText("cd1");
    // QLineEdit does not send editingFinished on setText, so the test emits it in place of the
    // user leaving the field.
    emit v.cin->editingFinished();
    EXPECT_EQ(box.bound_parent(), id);
    EXPECT_EQ(v.field("prenom")->text(), QStringLiteral("Sara"));
}

TEST_F(GuardianBoxTest, BlankCinReadsNothingAndKeepsTheBoundGuardian) {
    const auto id = add_parent("Bennani", "Sara", QStringLiteral("CD1"));
    GuardianBox box;
    const auto v = guardian_view(box);
    v.cin->setText("CD1");
    box.find();
    // Three spaces count as blank, so no lookup takes place: the guardian bound by the first call
    // stays bound, and the status is left empty.
    v.cin->setText("   ");
    box.find();
    EXPECT_EQ(box.bound_parent(), id);
    EXPECT_TRUE(v.status->text().isEmpty());
}

TEST_F(GuardianBoxTest, UnknownCinUnbindsButKeepsWhatTheFieldsHold) {
    add_parent("Bennani", "Sara", QStringLiteral("CD1"));
    GuardianBox box;
    const auto v = guardian_view(box);
    v.cin->setText("CD1");
    box.find();
    v.cin->setText("ZZ999");
    box.find();
    // Only the binding is dropped. The fields still hold Bennani's details, and data() returns
    // without a parent_id, so they no longer refer to the stored guardian.
    EXPECT_FALSE(box.bound_parent());
    EXPECT_EQ(v.field("nom")->text(), QStringLiteral("Bennani"));
    EXPECT_EQ(v.status->text(), i18n::tr("students.parent_not_found"));
    EXPECT_FALSE(box.data().parent_id);
}

TEST_F(GuardianBoxTest, FailedLookupIsOnlyLoggedAndActsAsNotFound) {
    add_parent("Bennani", "Sara", QStringLiteral("CD1"));
    // Renaming the table makes the lookup's query fail, although a guardian with this number was
    // stored.
    write([](db::Session& s) { s.exec("ALTER TABLE PARENTS RENAME TO PARENTS_GONE"); });
    ui::components::ScriptedPrompts prompts;
    GuardianBox box;
    const auto v = guardian_view(box);
    v.cin->setText("CD1");
    box.find();
    EXPECT_FALSE(box.bound_parent());
    EXPECT_EQ(v.status->text(), i18n::tr("students.parent_not_found"));
    // The scripted prompts stand in for message boxes, so an empty call list proves that the
    // failure opened none.
    EXPECT_TRUE(prompts.calls().empty());
}

TEST_F(GuardianBoxTest, FillSelectsOnlyFatherOrMother) {
    const auto id = add_parent("Idrissi", "Nadia", QStringLiteral("EF2"));
    const auto p = read([&](db::Session& s) { return db::get<models::Parent>(s, id); });
    struct Case {
        std::optional<QString> relation;
        QString before, after;
    };
    // The first two cases start from the opposite choice, so the change is visible. The last two
    // start from MERE because an untouched panel is on PERE: a fill that reset the choice on
    // TUTEUR or on no relation would show up.
    for (const Case& c :
         {Case{QStringLiteral("MERE"), "PERE", "MERE"}, Case{QStringLiteral("PERE"), "MERE", "PERE"},
          Case{QStringLiteral("TUTEUR"), "MERE", "MERE"}, Case{std::nullopt, "MERE", "MERE"}}) {
        GuardianBox box;
        const auto v = guardian_view(box);
        v.kind->setCurrentIndex(v.kind->findData(c.before));
        v.status->setText("kept");
        box.fill(p, c.relation);
        EXPECT_EQ(v.kind->currentData().toString(), c.after);
        EXPECT_EQ(box.bound_parent(), id);
        // Unlike find(), fill() leaves the status text alone, so a caller's message survives it.
        EXPECT_EQ(v.status->text(), QStringLiteral("kept"));
        // This guardian was stored without a second telephone, which has to show as an empty
        // field.
        EXPECT_EQ(v.field("telephone2")->text(), QString());
    }
}

}  // namespace
}  // namespace darsova::testing
