// Giving a group another teacher from a date: availability, assignment history, name, slots.
#include <gtest/gtest.h>

#include "darsova/foundation/clock.h"
#include "test_pedagogy_fixture.h"

namespace darsova::testing {
namespace {

namespace ped = services::pedagogy;
using History = models::HistoriqueAffectationEnseignant;

// Replaces the teacher of a group from a given date and checks everything that moves with it:
// assignment periods, automatic name, journal and weekly slots. SetUp creates the group under a
// clock fixed to this day, so its first period starts here and the expected dates are counted from
// it. Tests then call change, which runs the service inside write, and reread the rows to see what
// was stored. Refusals are checked the same way, by showing that group, slots and history stayed
// as they were.
const QDate kCreated(2024, 9, 10);

class GroupTeacherChangeTest : public StructureTest {
  protected:
    void SetUp() override {
        StructureTest::SetUp();
        // The clock covers SetUp only; a test that relies on today's date has to fix its own.
        const clock::FixedClock at(QDateTime(kCreated, QTime(9, 0)));
        annee = year();
        niveau = level("1AC");
        math = subject("Mathématiques", "Math");
        pair(niveau, {math});
        first = teacher("kéltis");
        second = teacher("vorane");
        // The group comes after the pairing and the teacher, since creation refuses an unpaired
        // subject or an unknown teacher.
        g = group(annee, niveau, math, first);
        r1 = room("Salle 1");
        r2 = room("Salle 2");
    }
    models::GroupeScolaire change(Id teacher_id, std::optional<QDate> effective) {
        return write([&](db::Session& s) { return ped::change_teacher(s, actor, g, teacher_id, effective); });
    }
    // Sorting by id puts the oldest period first, so h[0] is the one being closed and h[1] the new
    // one.
    std::vector<History> history() {
        return read(
            [&](db::Session& s) { return db::select<History>(s, "WHERE groupe_id = ? ORDER BY id", g); });
    }
    Id slot(Id group_id, Id room_id, int day, QTime start, QTime end, QDate from, QDate to) {
        return write([&](db::Session& s) {
            return ped::save_session(s, actor, group_id, room_id, day, start, end, from, to).id;
        });
    }
    Id annee = 0, niveau = 0, math = 0, first = 0, second = 0, g = 0, r1 = 0, r2 = 0;
};

TEST_F(GroupTeacherChangeTest, ClosesTheOpenPeriodAndRenames) {
    // The enrolment is made before the change so that it records the old group name.
    const Id ig = enrol(g);
    const QString old_name = row<models::GroupeScolaire>(g).nom_affiche;
    const auto changed = change(second, QDate(2025, 3, 15));
    const QString new_name = QStringLiteral("Groupe A \u2013 1AC \u2013 Mathématiques \u2013 VORANE");
    EXPECT_EQ(changed.nom_affiche, new_name);
    EXPECT_EQ(changed.enseignant_id, second);
    EXPECT_EQ(changed.lettre, "A");
    const auto h = history();
    ASSERT_EQ(h.size(), 2u);
    // Both ends of a period are inclusive: a change on 15 March closes the previous one on 14
    // March, leaving neither a gap nor a shared day.
    EXPECT_EQ(h[0].date_fin, QDate(2025, 3, 14));
    EXPECT_EQ(h[0].nom_groupe, old_name);
    EXPECT_EQ(h[1].enseignant_id, second);
    EXPECT_EQ(h[1].date_debut, QDate(2025, 3, 15));
    EXPECT_FALSE(h[1].date_fin.has_value());
    EXPECT_EQ(h[1].nom_groupe, new_name);
    // The enrolment keeps the name the group had when the student joined; renaming the group must
    // not rewrite it.
    EXPECT_EQ(row<models::InscriptionGroupe>(ig).nom_groupe_inscription, old_name);
    const auto rows = journal("GROUPES_SCOLAIRES");
    EXPECT_EQ(rows.back().action, "CHANGEMENT_ENSEIGNANT");
    EXPECT_EQ(rows.back().details,
              QStringLiteral("{\"avant\": \"%1\", \"apres\": \"%2\"}").arg(old_name, new_name));
}

// No period may end before it starts, and the history may not overlap: a change dated before the
// open period's first day is refused and leaves the group as it was.
TEST_F(GroupTeacherChangeTest, PeriodNeverEndsBeforeItStarts) {
    // Closing on the day before works from the second day on. For a change on 10 September itself
    // that would give the 9th, before the start, so the period closes on the 10th and both periods
    // hold that day. Five days earlier is refused.
    const struct {
        QDate effective;
        QDate closed_on;
        const char* refusal;
    } cases[] = {
        {kCreated.addDays(1), kCreated, nullptr},  // the day before the change
        {kCreated, kCreated, nullptr},             // the period's own first day
        {kCreated.addDays(-5), {}, "errors.dates_order"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.effective.toString(Qt::ISODate).toStdString());
        Id fresh = 0;
        {
            // Each case gets its own group, so an earlier change can't alter its history. The
            // inner block ends the fixed clock once the group exists.
            const clock::FixedClock at(QDateTime(kCreated, QTime(9, 0)));
            fresh = group(annee, niveau, math, first);
        }
        const auto stored = [&] {
            return read([&](db::Session& s) {
                return db::select<History>(s, "WHERE groupe_id = ? ORDER BY id", fresh);
            });
        };
        if (c.refusal) {
            // Counted after the group was created, so any difference later could only come from
            // the refused change.
            const size_t records = journal("GROUPES_SCOLAIRES").size();
            EXPECT_EQ(
                business_error([&] {
                    write([&](db::Session& s) { ped::change_teacher(s, actor, fresh, second, c.effective); });
                }).key(),
                c.refusal);
            const auto h = stored();
            ASSERT_EQ(h.size(), 1u);
            EXPECT_FALSE(h[0].date_fin.has_value());
            EXPECT_EQ(row<models::GroupeScolaire>(fresh).enseignant_id, first);
            EXPECT_EQ(journal("GROUPES_SCOLAIRES").size(), records);
            // A refused case has no second period, so the checks below don't apply to it.
            continue;
        }
        write([&](db::Session& s) { ped::change_teacher(s, actor, fresh, second, c.effective); });
        const auto h = stored();
        ASSERT_EQ(h.size(), 2u);
        EXPECT_EQ(h[0].date_debut, kCreated);
        EXPECT_EQ(h[0].date_fin, c.closed_on);
        EXPECT_GE(*h[0].date_fin, h[0].date_debut);
        EXPECT_EQ(h[1].date_debut, c.effective);
    }
}

TEST_F(GroupTeacherChangeTest, TodayWhenNoDateIsGiven) {
    // Without a date the change takes effect on the clock's day: 20 January opens the new period
    // and the old one closes on the 19th.
    const clock::FixedClock at(QDateTime(QDate(2025, 1, 20), QTime(11, 0)));
    change(second, std::nullopt);
    const auto h = history();
    EXPECT_EQ(h[0].date_fin, QDate(2025, 1, 19));
    EXPECT_EQ(h[1].date_debut, QDate(2025, 1, 20));
}

TEST_F(GroupTeacherChangeTest, SameTeacherChangesNothing) {
    // Naming the current teacher again succeeds but adds neither a period nor a journal record.
    const size_t before = journal("GROUPES_SCOLAIRES").size();
    EXPECT_EQ(change(first, QDate(2025, 1, 1)).enseignant_id, first);
    EXPECT_EQ(history().size(), 1u);
    EXPECT_EQ(journal("GROUPES_SCOLAIRES").size(), before);
    // A current teacher on leave is refused like any other.
    write([&](db::Session& s) { ped::set_teacher_status(s, actor, first, "CONGE"); });
    // The teacher's status is checked before the shortcut for an unchanged teacher, otherwise this
    // call would pass silently.
    EXPECT_EQ(business_error([&] { change(first, QDate(2025, 1, 1)); }).key(), "errors.teacher_not_active");
}

TEST_F(GroupTeacherChangeTest, CustomNameIsKept) {
    // The name and its custom flag are set directly in the table. The flag is what matters:
    // without it the change would build an automatic name again.
    write([&](db::Session& s) {
        s.exec(
            "UPDATE \"GROUPES_SCOLAIRES\" SET nom_affiche = 'Les matheux', nom_personnalise = 1 WHERE id = ?",
            g);
    });
    change(second, QDate(2025, 2, 1));
    EXPECT_EQ(row<models::GroupeScolaire>(g).nom_affiche, "Les matheux");
    EXPECT_EQ(history().back().nom_groupe, "Les matheux");
    // The change is still logged, even though the name before and after is the same.
    EXPECT_EQ(journal("GROUPES_SCOLAIRES").back().details,
              QString(R"({"avant": "Les matheux", "apres": "Les matheux"})"));
}

TEST_F(GroupTeacherChangeTest, Refusals) {
    const Id suspended = teacher("suspendu", "SUSPENDU");
    const struct {
        Id group_id, teacher_id;
        QString key;
    } cases[] = {
        {999, 999, "errors.not_found"},
        {g, 999, "errors.not_found"},
        {g, suspended, "errors.teacher_not_active"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(business_error([&] {
                      // No date is passed here, so the call relies on the default of that
                      // parameter.
                      write([&](db::Session& s) { ped::change_teacher(s, actor, c.group_id, c.teacher_id); });
                  }).key(),
                  c.key);
    // Managing timetables is not enough, although a teacher change also touches the slots of the
    // group.
    EXPECT_EQ(
        business_error([&] {
            write([&](db::Session& s) { ped::change_teacher(s, actor_with({"emplois.gerer"}), g, second); });
        })
            .param("permission")
            .text(),
        "groupes.gerer");
    // None of the refusals above may have opened a period.
    EXPECT_EQ(history().size(), 1u);
}

TEST_F(GroupTeacherChangeTest, NewTeacherMustBeFreeFromTheEffectiveDate) {
    const Id other = group(annee, niveau, math, second);  // B, held by the new teacher
    const Id mine = slot(g, r1, 1, QTime(8, 0), QTime(10, 0), QDate(2024, 9, 2), QDate(2025, 6, 30));
    // The new teacher's other slot starts in January, same weekday, overlapping hours, another room.
    slot(other, r2, 1, QTime(9, 0), QTime(11, 0), QDate(2025, 1, 6), QDate(2025, 6, 30));
    // On 1 October the new teacher is still free; the clash comes on 6 January, when 09:00 to
    // 11:00 meets 08:00 to 10:00. The check must therefore cover the rest of each slot's validity,
    // not just the effective day.
    const auto e = business_error([&] { change(second, QDate(2024, 10, 1)); });
    EXPECT_EQ(e.key(), "errors.conflict_teacher");
    // The error describes the slot that is in the way, with its group and hours, not the slot
    // being handed over.
    EXPECT_EQ(param_texts(e), (std::vector<std::pair<QString, QString>>{
                                  {"group", row<models::GroupeScolaire>(other).nom_affiche},
                                  {"start", "09:00"},
                                  {"end", "11:00"}}));
    // The refusal must leave nothing half done: slot, history and group all still show the first
    // teacher.
    EXPECT_EQ(row<models::Seance>(mine).enseignant_id, first);
    EXPECT_EQ(history().size(), 1u);
    EXPECT_EQ(row<models::GroupeScolaire>(g).enseignant_id, first);
}

TEST_F(GroupTeacherChangeTest, SlotsFollowTheNewTeacher) {
    const Id other = group(annee, niveau, math, second);
    // The group's slot ends in December; the new teacher's other slot only starts in January.
    const Id mine = slot(g, r1, 1, QTime(8, 0), QTime(10, 0), QDate(2024, 9, 2), QDate(2024, 12, 31));
    slot(other, r2, 1, QTime(8, 0), QTime(10, 0), QDate(2025, 1, 6), QDate(2025, 6, 30));
    // A later slot of the group is checked from its own first day, and touching hours are free.
    const Id later = slot(g, r1, 3, QTime(10, 0), QTime(12, 0), QDate(2025, 2, 5), QDate(2025, 6, 30));
    slot(other, r2, 3, QTime(8, 0), QTime(10, 0), QDate(2024, 9, 2), QDate(2025, 6, 30));
    const Id inactive = slot(g, r1, 5, QTime(8, 0), QTime(10, 0), QDate(2024, 9, 2), QDate(2025, 6, 30));
    // A deactivated slot is left out of the handover and keeps the teacher it had.
    write([&](db::Session& s) { ped::deactivate_session(s, actor, inactive); });

    change(second, QDate(2024, 11, 1));
    EXPECT_EQ(row<models::Seance>(mine).enseignant_id, second);
    EXPECT_EQ(row<models::Seance>(later).enseignant_id, second);
    EXPECT_EQ(row<models::Seance>(inactive).enseignant_id, first);
}

// An active slot whose validity had ended before the change used to make every teacher change
// fail on its reversed period; it must not block the change.
TEST_F(GroupTeacherChangeTest, ExpiredSlotDoesNotBlockTheChange) {
    // This slot ended on 31 December and the change starts on 1 March, so the part left to check
    // would run backwards, from March to December.
    const Id expired = slot(g, r1, 2, QTime(8, 0), QTime(10, 0), QDate(2024, 9, 3), QDate(2024, 12, 31));
    // This slot still runs on the effective date, so the change has real work to do beside the
    // expired one.
    const Id current = slot(g, r1, 4, QTime(8, 0), QTime(10, 0), QDate(2025, 1, 2), QDate(2025, 6, 30));
    EXPECT_NO_THROW(change(second, QDate(2025, 3, 1)));
    EXPECT_EQ(row<models::GroupeScolaire>(g).enseignant_id, second);
    EXPECT_EQ(row<models::Seance>(current).enseignant_id, second);
    EXPECT_EQ(row<models::Seance>(expired).enseignant_id, second);  // every active slot follows
}

}  // namespace
}  // namespace darsova::testing
