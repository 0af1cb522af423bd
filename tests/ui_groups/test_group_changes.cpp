/*
 * Drives changes to one existing group through the groups page and checks what was stored. The
 * fixture creates the group with a teacher, a room and a fee of its own; a test then refreshes a
 * page, makes the group current, queues the answers to the coming prompts and clicks a button. The
 * details dialog is modal, so the steps inside it are handed to when_modal before the click that
 * opens it. Stored values are read back through group(), not from the page.
 */
#include <gtest/gtest.h>

#include "darsova/database/base.h"
#include "darsova/database/models/pedagogy.h"
#include "darsova/services/pedagogy/groups.h"
#include "darsova/services/pedagogy/structure.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/modules/groups/group_details_dialog.h"
#include "darsova/ui/modules/groups/groups_page.h"
#include "group_dialogs_view.h"
#include "groups_support.h"
#include "groups_view.h"
#include "support/actors.h"
#include "support/money_text.h"

namespace darsova::testing::groups_ui {
namespace {

using ui::components::PromptKind;
using ui::components::ScriptedPrompts;
using ui::groups::GroupDetailsDialog;
using ui::groups::GroupsPage;
using Id = std::int64_t;
namespace ped = services::pedagogy;

// There are two teachers and two rooms so that the group, which starts on the first of each, has
// another to move to.
class GroupChangesTest : public GroupScreenTest {
  protected:
    void SetUp() override {
        GroupScreenTest::SetUp();
        year = add_year(QStringLiteral("2025-2026"), QDate(2025, 9, 1));
        level = add_level(add_cycle(QStringLiteral("COL")), QStringLiteral("1AC"), 1);
        subject = add_subject(QStringLiteral("Physique"), QStringLiteral("PC"));
        // The pairing's own fee and capacity are ordinary; the group's fee below departs from the
        // 350.00 set here.
        add_pairing(subject, level, Decimal::from_string("350.00"), 20);
        first_teacher = add_teacher(QStringLiteral("Alami"));
        second_teacher = add_teacher(QStringLiteral("Bennani"));
        room_a = add_room(QStringLiteral("Salle A"));
        room_b = add_room(QStringLiteral("Salle B"));
        ped::NewGroupOptions options;
        options.salle_id = room_a;
        // Dearer than the usual fee range: an unrelated edit must keep it.
        options.tarif = money_of("150000.00");
        // Comes last because it needs the ids of the year, level, subject, teacher and room stored
        // above.
        gid = write([&](db::Session& s) {
            return ped::create_group(s, admin, year, level, subject, first_teacher, 20, options).id;
        });
    }
    // The first name is fixed, so two calls with the same family name make namesakes.
    Id add_teacher(const QString& nom) {
        return write([&](db::Session& s) {
            ped::TeacherData d;
            d.nom = nom;
            d.prenom = QStringLiteral("Sara");
            d.telephone = QStringLiteral("0600000000");
            return ped::save_teacher(s, admin, d, {}, {}).id;
        });
    }
    Id add_room(const QString& nom) {
        return write([&](db::Session& s) { return ped::save_room(s, admin, nom, 30).id; });
    }
    // Reads the row afresh on each call, so it shows what the page has written since the last one.
    models::GroupeScolaire group() {
        return read([&](db::Session& s) { return db::get<models::GroupeScolaire>(s, gid); });
    }

    Id year = 0, level = 0, subject = 0, first_teacher = 0, second_teacher = 0, room_a = 0, room_b = 0,
       gid = 0;
};

TEST_F(GroupChangesTest, EditingOnlyTheRoomKeepsADearFeeAndNeedsNoFeePermission) {
    ScriptedPrompts prompts;
    auto ctx = context({QStringLiteral("groupes.gerer")});
    GroupsPage page(ctx);
    const auto view = groups_view(page);
    page.refresh();
    view.table->select_id(gid);
    // Must be queued before the click on the details button: that click does not return until the
    // modal dialog has closed.
    when_modal([&](QWidget* w) {
        auto* dialog = qobject_cast<GroupDetailsDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        const auto fields = group_details_view(*dialog);
        // The field must show the full fee. If it were cut to a usual maximum, saving would
        // silently write the lower amount.
        EXPECT_EQ(fields.fee->money(), Money::of(Decimal::from_string("150000.00")));
        fields.room->setCurrentIndex(
            fields.room->findData(QVariant::fromValue(static_cast<qlonglong>(room_b))));
        // Qt emits activated for a user's choice and not for setCurrentIndex, so the test emits it
        // to stand for the pick.
        emit fields.room->activated(fields.room->currentIndex());
        fields.save_button->click();
    });
    view.btn_details->click();

    EXPECT_EQ(prompts.count(PromptKind::Warn) + prompts.count(PromptKind::Critical), 0);
    const auto g = group();
    EXPECT_EQ(g.salle_id, room_b);
    EXPECT_EQ(g.tarif_mensuel, Decimal::from_string("150000.00"));
    // An unchanged fee must not count as a fee change: this actor may not change fees, and the
    // save would be refused.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_AUDIT WHERE action = 'CHANGEMENT_TARIF'")),
              0);
}

TEST_F(GroupChangesTest, AnInactiveRoomStaysTheGroupsRoomUntilAnotherIsPicked) {
    // Saves over room_a itself, with the same name and capacity, to make it inactive while the
    // group still uses it.
    write([&](db::Session& s) { ped::save_room(s, admin, QStringLiteral("Salle A"), 30, room_a, false); });
    ScriptedPrompts prompts;
    auto ctx = context({QStringLiteral("groupes.gerer")});
    GroupsPage page(ctx);
    const auto view = groups_view(page);
    page.refresh();
    view.table->select_id(gid);
    when_modal([&](QWidget* w) {
        auto* dialog = qobject_cast<GroupDetailsDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        const auto fields = group_details_view(*dialog);
        // The combo stands on its first entry and the test picks nothing, so the save must leave
        // room_a in place.
        EXPECT_EQ(fields.room->currentIndex(), 0);
        // A remark of blanks alone is stored as no remark, not as an empty text.
        fields.remarks->setText(QStringLiteral("  "));
        fields.save_button->click();
    });
    view.btn_details->click();
    const auto g = group();
    EXPECT_EQ(g.salle_id, room_a);
    EXPECT_FALSE(g.remarques.has_value());
}

TEST_F(GroupChangesTest, CapacityAndTeacherChangesGoThroughTheirServices) {
    ScriptedPrompts prompts;
    auto ctx = context({QStringLiteral("groupes.gerer"), QStringLiteral("groupes.capacite")});
    GroupsPage page(ctx);
    const auto view = groups_view(page);
    page.refresh();
    view.table->select_id(gid);
    // Answers are queued ahead of the click, since the prompt is met while the click is being
    // handled.
    prompts.answer_int(12);
    view.btn_capacity->click();
    EXPECT_EQ(group().capacite_maximale, 12);

    // The next action works on the current group, so it is chosen again whatever the capacity
    // change did to the list.
    view.table->select_id(gid);
    // Used in this order: the teacher from the list, then the confirmation. A name borne by one
    // teacher is listed without a code.
    prompts.answer_item(QStringLiteral("Bennani Sara")).answer_confirm(true);
    view.btn_teacher->click();
    EXPECT_EQ(group().enseignant_id, second_teacher);
    EXPECT_EQ(view.history->view()->model()->rowCount(), 2);
    EXPECT_EQ(prompts.count(PromptKind::Warn) + prompts.count(PromptKind::Critical), 0);
}

TEST_F(GroupChangesTest, ActionsWithoutACurrentGroupOnlySaySo) {
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    GroupsPage page(ctx);
    const auto view = groups_view(page);
    page.refresh();
    // The sole group has 0 pupils for 20 places, so filtering on full groups empties the list and
    // leaves no current group.
    view.state->setCurrentIndex(view.state->findData(QStringLiteral("COMPLET")));
    for (QPushButton* b :
         {view.btn_capacity, view.btn_teacher, view.btn_details, view.btn_toggle, view.btn_archive})
        b->click();
    EXPECT_EQ(prompts.count(PromptKind::Info), 5);
    EXPECT_EQ(prompts.pending(), 0);
}

// A refused write leaves the dialog open with what the user typed.
TEST_F(GroupChangesTest, ARefusedDetailsSaveKeepsTheDialogAndTheTyping) {
    ScriptedPrompts prompts;
    auto ctx = context({QStringLiteral("groupes.gerer")});  // no right to change fees
    GroupsPage page(ctx);
    const auto view = groups_view(page);
    page.refresh();
    view.table->select_id(gid);
    // Declared outside the callback because the dialog's fields are to be checked after it has
    // closed.
    bool still_open = false;
    Decimal kept;
    QString remarks;
    when_modal([&](QWidget* w) {
        auto* dialog = qobject_cast<GroupDetailsDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        const auto fields = group_details_view(*dialog);
        fields.fee->set_amount(Money::of(Decimal::from_string("400.00")));
        fields.remarks->setText(QStringLiteral("Tableau neuf"));
        fields.save_button->click();
        // Taken between the refused save and the reject below; later the dialog would be closed in
        // either case.
        still_open = dialog->isVisible();
        kept = fields.fee->money().decimal();
        remarks = fields.remarks->text();
        // The dialog is still open after the refusal, so without this the click that opened it
        // would not return.
        dialog->reject();
    });
    view.btn_details->click();
    EXPECT_TRUE(still_open);
    EXPECT_EQ(kept, Decimal::from_string("400.00"));
    EXPECT_EQ(remarks, QStringLiteral("Tableau neuf"));
    EXPECT_EQ(prompts.count(PromptKind::Warn), 1);
    // The save is all or nothing: the refused fee also holds back the remark typed with it.
    EXPECT_EQ(group().tarif_mensuel, Decimal::from_string("150000.00"));
    EXPECT_FALSE(group().remarques.has_value());
}

// Two teachers of the same name: the one picked is the one assigned.
TEST_F(GroupChangesTest, ChangingToOneOfTwoNamesakesAssignsThatOne) {
    const Id namesake = add_teacher(QStringLiteral("Bennani"));
    // The code is read back from the stored row, as add_teacher does not choose it.
    const QString code = read([&](db::Session& s) { return db::get<models::Enseignant>(s, namesake).code; });
    ScriptedPrompts prompts;
    auto ctx = context({QStringLiteral("groupes.gerer")});
    GroupsPage page(ctx);
    const auto view = groups_view(page);
    page.refresh();
    view.table->select_id(gid);
    // With two teachers called Bennani Sara, the code in brackets is what tells their entries
    // apart.
    prompts.answer_item(QStringLiteral("Bennani Sara (%1)").arg(code)).answer_confirm(true);
    view.btn_teacher->click();
    EXPECT_EQ(group().enseignant_id, namesake);
}

}  // namespace
}  // namespace darsova::testing::groups_ui
