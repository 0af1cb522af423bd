// A held session belongs to the teacher the group had on its date, whenever it is opened: a roll
// call taken late, after the group changed teacher, is the former teacher's (and pays him), one
// dated after the change the new teacher's.
#include <gtest/gtest.h>

#include "darsova/services/pedagogy/groups.h"
#include "test_attendance_fixture.h"

namespace darsova::testing {
namespace {

class TeacherOnDateTest : public AttendanceTest {
  protected:
    void SetUp() override {
        AttendanceTest::SetUp();
        // Made after the fixture's own clock, so that it is the one read.
        now = std::make_unique<clock::FixedClock>(clock::wall(kToday, QTime(10, 0)));
        successor = teacher("vorane");
    }
    void TearDown() override {
        now.reset();
        AttendanceTest::TearDown();
    }
    void on(const QDate& day) { now->set(clock::wall(day, QTime(18, 0))); }
    void change_on(const QDate& day, const QDate& effective) {
        on(day);
        write(
            [&](db::Session& s) { services::pedagogy::change_teacher(s, actor, grp, successor, effective); });
    }
    Id teacher_of(const QDate& day) { return occurrence(day).enseignant_id; }

    std::unique_ptr<clock::FixedClock> now;
    Id successor = 0;
};

TEST_F(TeacherOnDateTest, ALateRollCallBelongsToTheTeacherOfItsDate) {
    // Monday 10 March held by the first teacher; the group changes teacher on Wednesday 12 March;
    // the roll call of the 10th is only opened on the 17th.
    const QDate held(2025, 3, 10), after(2025, 3, 17);
    change_on(QDate(2025, 3, 12), QDate(2025, 3, 12));
    on(after);
    EXPECT_EQ(teacher_of(held), prof);
    EXPECT_EQ(teacher_of(after), successor);

    // Declared held, then replaced and back to held: its own date's teacher each time.
    const Id late = occurrence(held).id;
    const auto status = [&](const QString& code, std::optional<Id> replacement = std::nullopt) {
        return write([&](db::Session& s) {
            return att::set_occurrence_status(s, full, late, code, replacement, QString());
        });
    };
    EXPECT_EQ(status("REMPLACEE", successor).enseignant_id, successor);
    EXPECT_EQ(status("REALISEE").enseignant_id, prof);
}

// A change dated back over days already opened leaves held ones to their teacher and gives the
// others to the new one; opened later, a day of the former period still goes to the former.
TEST_F(TeacherOnDateTest, AChangeDatedBackKeepsEachDayWithItsTeacher) {
    on(QDate(2025, 3, 18));
    const Id opened = occurrence(QDate(2025, 3, 17)).id;  // opened, not held
    change_on(QDate(2025, 3, 19), QDate(2025, 3, 15));
    EXPECT_EQ(row<models::SeanceRealisee>(opened).enseignant_id, successor);
    EXPECT_EQ(teacher_of(QDate(2025, 3, 10)), prof);
    EXPECT_EQ(teacher_of(QDate(2025, 3, 24)), successor);
}

}  // namespace
}  // namespace darsova::testing
