// What the attendance screens list: a group's own sessions on a day with their rooms, and the
// teachers with their subjects, the archived ones only when asked.
#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "darsova/services/attendance/reads.h"
#include "darsova/services/pedagogy/structure.h"
#include "darsova/services/pedagogy/timetable.h"
#include "test_attendance_fixture.h"

namespace darsova::testing {
namespace {

namespace att_reads = services::attendance::reads;

class AttendanceReadsTest : public AttendanceTest {};

TEST_F(AttendanceReadsTest, AGroupsSessionsOnADayWithTheirRoomsByStartTime) {
    // The second group holds a Monday session at 11:00, between the two that are expected; a read
    // that filtered by day alone would list it.
    const Id other = group(annee, niveau, math, prof);
    const Id lab = room("Labo");
    write([&](db::Session& s) {
        namespace ped = services::pedagogy;
        // Saved at 14:00 in another room, so the list must give each session its own room and put
        // the group's existing 09:00 slot ahead of this one.
        ped::save_session(s, actor, grp, lab, 1, QTime(14, 0), QTime(15, 0), kSlotFrom, kSlotTo);
        ped::save_session(s, actor, other, salle, 1, QTime(11, 0), QTime(12, 0), kSlotFrom, kSlotTo);
        ped::save_session(s, actor, grp, salle, 2, QTime(8, 0), QTime(9, 0), kSlotFrom, kSlotTo);  // Tuesday
    });
    const auto found = read([&](db::Session& s) { return att_reads::group_sessions_on(s, grp, kMonday); });
    std::vector<QString> shown;
    for (const auto& se : found)
        shown.push_back(se.start.toString("HH:mm") + '-' + se.end.toString("HH:mm") + ' ' + se.room);
    EXPECT_EQ(shown, (std::vector<QString>{"09:00-10:30 Salle 1", "14:00-15:00 Labo"}));
}

TEST_F(AttendanceReadsTest, TeachersByNameWithTheirSubjectsArchivedOnesOnlyWhenAsked) {
    const Id physics = subject("Physique", "PC");
    // No subject is attached, so the archived teacher also covers the empty subject text: the
    // expected line ends right after the bar.
    const Id gone = teacher("Alaoui", "ARCHIVE");
    const Id both = write([&](db::Session& s) {
        services::pedagogy::TeacherData data;
        data.nom = QStringLiteral("Bennani");
        data.prenom = QStringLiteral("Hind");
        data.telephone = QStringLiteral("0600000001");
        return services::pedagogy::save_teacher(s, actor, data, {physics}, {}).id;
    });
    // The ids stay in a vector because their order is under test, while the texts go into a map so
    // that each can be looked up by id.
    const auto listed = [&](bool archived) {
        std::vector<Id> ids;
        std::map<Id, QString> shown;
        for (const auto& t : read([&](db::Session& s) { return att_reads::teachers(s, archived); })) {
            ids.push_back(t.id);
            shown[t.id] = t.name + '|' + t.subjects;
        }
        return std::pair{ids, shown};
    };
    // prof existed before Bennani was saved, so creation order would give the reverse.
    EXPECT_EQ(listed(false).first, (std::vector<Id>{both, prof}));  // by family name
    const auto [ids, shown] = listed(true);
    EXPECT_EQ(ids, (std::vector<Id>{gone, both, prof}));
    EXPECT_EQ(shown.at(gone), QStringLiteral("Alaoui Ilan|"));
    // The short PC is shown, not Physique.
    EXPECT_EQ(shown.at(both), QStringLiteral("Bennani Hind|PC"));
}

}  // namespace
}  // namespace darsova::testing
