// The session form: a stored group or room the lists no longer offer stays shown and is sent
// unchanged until the user picks another; refusals keep the dialog open with what was entered; a
// failed read offers no save.
#include <gtest/gtest.h>

#include "darsova/database/base.h"
#include "darsova/i18n/translation.h"
#include "darsova/ui/components/form_state.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/modules/timetable/session_form.h"
#include "session_form_view.h"
#include "timetable_support.h"

namespace darsova::testing {
namespace {

using ui::components::PromptKind;
using ui::components::ScriptedPrompts;
using ui::timetable::SessionForm;

// Opens the session form on the fixture's session or on a new one, edits fields through
// SessionFormView, calls save() and then reads the stored row back. Groups and rooms are archived,
// deactivated or hidden before the form is built, because it loads its lists and the session while
// it is constructed. The tests separate what the form displays from what it sends: an untouched
// field keeps its stored value, even one the form cannot display exactly. They also check that a
// refused form can be corrected and saved again.
class SessionFormTest : public TimetableScreenTest {
  protected:
    // The cast fixes the variant's type to qlonglong, whatever integer type Id is.
    static QVariant id(Id v) { return QVariant::fromValue(static_cast<qlonglong>(v)); }
    QString group_name(Id g) {
        return read([&](db::Session& s) { return db::get<models::GroupeScolaire>(s, g).nom_affiche; });
    }
    // The form lists a group as its name followed by its level, which is 1AC for the fixture's
    // group.
    QString group_label(Id g) { return group_name(g) + QStringLiteral(" (1AC)"); }
};

TEST_F(SessionFormTest, AnArchivedGroupStaysTheSessionsGroupWhenOtherFieldsChange) {
    ScriptedPrompts prompts;
    const Id other = new_group("Bennani");
    const QString label = group_label(grp);
    write([&](db::Session& s) {
        auto g = db::get<models::GroupeScolaire>(s, grp);
        g.statut_admin = QStringLiteral("ARCHIVE");
        db::update(s, g);
    });
    auto ctx = context(kAttendancePermissions);
    SessionForm form(ctx, slot);
    const SessionFormView view(form);
    ASSERT_TRUE(form.ready());
    EXPECT_EQ(view.group->currentData(), id(grp));
    EXPECT_EQ(view.group->currentText(), ui::components::not_offered_text(label));
    // Groups still active are offered beside the archived one, so keeping it is not the result of
    // an empty list.
    EXPECT_GE(view.group->findData(id(other)), 0);
    // Only the end changes, from 10:30 to 10:00. The save succeeds without a prompt although the
    // group is archived, because the group itself was not changed.
    view.end->setTime(QTime(10, 0));
    form.save();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    const auto stored = row<models::Seance>(slot);
    EXPECT_EQ(stored.groupe_id, grp);
    EXPECT_EQ(stored.heure_fin, QTime(10, 0));
    EXPECT_TRUE(prompts.calls().empty());
}

TEST_F(SessionFormTest, AnInactiveRoomIsKeptAndRefusedUntilTheUserPicksAnother) {
    ScriptedPrompts prompts;
    const Id other_room = room("Salle 2");
    write([&](db::Session& s) {
        auto r = db::get<models::Salle>(s, salle);
        r.actif = false;
        db::update(s, r);
    });
    auto ctx = context(kAttendancePermissions);
    SessionForm form(ctx, slot);
    const SessionFormView view(form);
    ASSERT_TRUE(form.ready());
    EXPECT_EQ(view.room->currentData(), id(salle));
    EXPECT_EQ(view.room->currentText(), ui::components::not_offered_text(QStringLiteral("Salle 1")));
    // Unlike the archived group above, an inactive room blocks the save even when only the hour
    // changes.
    view.start->setTime(QTime(8, 30));
    form.save();
    EXPECT_NE(form.result(), QDialog::Accepted);
    EXPECT_EQ(prompts.texts(PromptKind::Warn), QStringList{i18n::tr("errors.room_inactive")});
    EXPECT_EQ(view.start->time(), QTime(8, 30));  // what was entered stays
    EXPECT_EQ(row<models::Seance>(slot).salle_id, salle);

    // The same form is saved a second time; the 08:30 typed before the refusal is not entered
    // again, yet it must reach the database with the new room.
    view.room->setCurrentIndex(view.room->findData(id(other_room)));
    form.save();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    const auto stored = row<models::Seance>(slot);
    EXPECT_EQ(stored.salle_id, other_room);
    EXPECT_EQ(stored.heure_debut, QTime(8, 30));
}

// What the form cannot show (the seconds of a stored hour) is not written back when the user
// changes something else.
TEST_F(SessionFormTest, AChangeSendsOnlyItsFieldAndLeavesWhatTheFormCannotShow) {
    ScriptedPrompts prompts;
    const Id other_room = room("Salle 2");
    write([&](db::Session& s) {
        // Written with SQL to give the stored hour seconds, which a save through the form does not
        // keep.
        s.exec("UPDATE \"SEANCES\" SET heure_debut = '09:00:30' WHERE id = ?", slot);
    });
    const auto before = row<models::Seance>(slot);
    auto ctx = context(kAttendancePermissions);
    SessionForm form(ctx, slot);
    const SessionFormView view(form);
    ASSERT_TRUE(form.ready());
    // The field shows 09:00 for a stored 09:00:30, so sending it back unasked would lose the 30
    // seconds.
    EXPECT_EQ(view.start->time(), QTime(9, 0));
    view.room->setCurrentIndex(view.room->findData(id(other_room)));
    form.save();
    // On failure the refusal's own text is printed, since the result alone would not tell which
    // rule stopped the save.
    ASSERT_EQ(form.result(), QDialog::Accepted) << prompts.texts(PromptKind::Warn).join(' ').toStdString();
    const auto after = row<models::Seance>(slot);
    EXPECT_EQ(after.salle_id, other_room);
    EXPECT_EQ(after.heure_debut, QTime(9, 0, 30));
    EXPECT_EQ(after.heure_fin, before.heure_fin);
    EXPECT_EQ(after.date_debut, before.date_debut);
    EXPECT_EQ(after.date_fin, before.date_fin);
}

TEST_F(SessionFormTest, ASavedSessionKeepsNoSecondsAndAClashIsRefusedWithItsMessage) {
    ScriptedPrompts prompts;
    auto ctx = context(kAttendancePermissions);
    // No session id means a new session, with the group already chosen; the day is left at the
    // form's default, Monday.
    SessionForm form(ctx, std::nullopt, grp);
    const SessionFormView view(form);
    ASSERT_TRUE(form.ready());
    EXPECT_EQ(form.windowTitle(), i18n::tr("timetable.new"));
    // The group's own Monday 09:00-10:30: its teacher is taken then.
    view.start->setTime(QTime(10, 0, 0));
    // 10:00-11:00 overlaps the stored 09:00-10:30 by half an hour. The message must name the hours
    // of the stored session, not those just entered.
    view.end->setTime(QTime(11, 0));
    form.save();
    EXPECT_NE(form.result(), QDialog::Accepted);
    const QString clash =
        i18n::tr("errors.conflict_teacher", {{QStringLiteral("group"), group_name(grp)},
                                             {QStringLiteral("start"), QStringLiteral("09:00")},
                                             {QStringLiteral("end"), QStringLiteral("10:30")}});
    EXPECT_EQ(prompts.texts(PromptKind::Warn), QStringList{clash});
    // Only the fixture's session is there: the refused one was not inserted.
    EXPECT_EQ(count_rows("SEANCES"), 1);

    // Starting exactly when the other session ends is no clash. The 20 seconds added next must be
    // dropped, so 10:30:20 is stored as 10:30:00.
    view.start->setTime(QTime(10, 30, 0));
    view.start->setTime(view.start->time().addSecs(20));
    form.save();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // saved_id() is empty until a save succeeds, so it is checked before being dereferenced.
    ASSERT_TRUE(form.saved_id());
    EXPECT_EQ(row<models::Seance>(*form.saved_id()).heure_debut, QTime(10, 30));
}

TEST_F(SessionFormTest, AFailedReadOffersNoSave) {
    ScriptedPrompts prompts;
    auto ctx = context(kAttendancePermissions);
    // Hidden before the form is built, so that the read in its constructor fails.
    hide_table("SALLES");
    {
        // The inner scope destroys the form before the table is restored.
        SessionForm form(ctx, slot);
        const SessionFormView view(form);
        EXPECT_FALSE(form.ready());
        EXPECT_FALSE(view.save_button->isEnabled());
    }
    restore_table("SALLES");
    // The failed read is reported once, not once for each list that could not be filled.
    EXPECT_EQ(prompts.count(PromptKind::Critical), 1);
}

}  // namespace
}  // namespace darsova::testing
