// A teacher's groups and weekly slots as the teachers page shows them: the level of each group,
// and for each slot its group's and room's names, also when the group is another teacher's now.
#include <gtest/gtest.h>

#include "test_teacher_pay_fixture.h"

namespace darsova::testing::teacher_pay {
namespace {

namespace ped = services::pedagogy;

class TeacherTimetableTest : public TeacherPayTest {
  protected:
    ped::TeacherTimetable of(Id teacher_id) {
        return read([&](db::Session& s) { return ped::teacher_timetable(s, teacher_id, annee); });
    }
    // A weekly slot of the teacher on math_a, in a room of its own.
    void slot(Id teacher_id, int weekday, const QString& room_name) {
        const Id salle = room(room_name);
        write([&](db::Session& s) {
            models::Seance w;
            w.groupe_id = math_a;
            w.enseignant_id = teacher_id;
            w.salle_id = salle;
            w.jour = weekday;
            w.heure_debut = QTime(8, 0);
            w.heure_fin = QTime(9, 30);
            w.date_debut = QDate(2024, 9, 1);
            w.date_fin = QDate(2025, 6, 30);
            db::insert(s, w);
        });
    }
    QString group_name(Id group_id) {
        return read([&](db::Session& s) { return db::get<models::GroupeScolaire>(s, group_id).nom_affiche; });
    }
};

TEST_F(TeacherTimetableTest, GroupsCarryTheirLevelAndSlotsTheirGroupAndRoom) {
    slot(prof, 2, QStringLiteral("Salle 1"));
    // A slot kept by a substitute on the group of another teacher.
    const Id substitute = teacher("Chraibi");
    slot(substitute, 4, QStringLiteral("Salle 2"));

    const auto own = of(prof);
    ASSERT_EQ(own.groups.size(), 2u);
    for (const auto& g : own.groups) {
        EXPECT_EQ(g.level_code, std::optional<QString>(QStringLiteral("1AC")));
        EXPECT_EQ(g.capacity.capacity, 20);
    }
    ASSERT_EQ(own.sessions.size(), 1u);
    EXPECT_EQ(own.sessions[0].group, group_name(math_a));
    EXPECT_EQ(own.sessions[0].room, std::optional<QString>(QStringLiteral("Salle 1")));

    const auto other = of(substitute);
    EXPECT_TRUE(other.groups.empty());
    ASSERT_EQ(other.sessions.size(), 1u);
    EXPECT_EQ(other.sessions[0].slot.jour, 4);
    EXPECT_EQ(other.sessions[0].group, group_name(math_a));
    EXPECT_EQ(other.sessions[0].room, std::optional<QString>(QStringLiteral("Salle 2")));
}

}  // namespace
}  // namespace darsova::testing::teacher_pay
