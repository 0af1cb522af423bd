// The teacher-absence tab: a day's absences entered through the widgets and stored, the rows of a
// read-only day, and a failed read that must leave no save to make.
#include "darsova/ui/modules/attendance/teacher_absences_tab.h"

#include <gtest/gtest.h>

#include <QComboBox>

#include "attendance_support.h"
#include "darsova/i18n/translation.h"
#include "darsova/ui/components/scripted_prompts.h"

namespace darsova::testing {
namespace {

using ui::attendance::TeacherAbsencesTab;
using ui::components::PromptKind;
using ui::components::ScriptedPrompts;
using Tab = TeacherAbsencesTab;

// Reads the tab's widgets directly and checks them against what the service stored for the day.
class TeacherAbsencesTabTest : public AttendanceScreenTest {
  protected:
    void SetUp() override {
        AttendanceScreenTest::SetUp();
        other = teacher("zeroual");  // listed after "kéltis"
        // This teacher must stay out of the grid: the first test expects only prof and other in
        // teacher_ids.
        teacher("archive", "ARCHIVE");
        const Id physics = subject("Physique", "PC");
        write([&](db::Session& s) {
            // Two subjects for prof and none for other, so the subjects column is tested both
            // joined ("Math, PC") and empty.
            for (const Id m : {math, physics}) {
                models::EnseignantMatiere link{prof, m};
                db::insert(s, link);
            }
        });
    }
    // Entry r of teacher_ids is the teacher of table row r. Returns -1 for a teacher who is not
    // listed, which is no valid row.
    static int row_of(const Tab& tab, Id teacher_id) {
        for (int r = 0; r < static_cast<int>(tab.teacher_ids.size()); ++r)
            if (tab.teacher_ids[static_cast<std::size_t>(r)] == teacher_id) return r;
        return -1;
    }
    static QComboBox* cell(const Tab& tab, int row, int column) { return tab.cell_combo(row, column); }
    // In the order absent, justified, unjustified; the last two add up to the first.
    static QStringList chips(const Tab& tab) {
        return {tab.chip_absent->value->text(), tab.chip_justified->value->text(),
                tab.chip_unjustified->value->text()};
    }
    // Stored absences of the day: teacher -> "justified|reason".
    std::map<Id, QString> stored(QDate day) {
        std::map<Id, QString> out;
        read([&](db::Session& s) {
            // A missing reason becomes an empty text, so an unjustified absence without one reads
            // "0|".
            for (const auto& [id, a] : as::teacher_absences_on(s, day))
                out[id] = QString::number(a.justifiee) + '|' + a.motif.value_or(QString());
            // read() hands back what its callback returns; the value is not used here, as the map
            // is filled by reference.
            return 0;
        });
        return out;
    }
    Id other = 0;
};

TEST_F(TeacherAbsencesTabTest, AbsencesEnteredThroughTheWidgetsAreStoredWithTheirReason) {
    ScriptedPrompts prompts;
    auto ctx = context(kAttendancePermissions);
    Tab tab(ctx);
    tab.refresh();
    tab.show();  // the view shows the widgets of its cells when it lays them out
    ASSERT_EQ(tab.teacher_ids, (std::vector<Id>{prof, other}));  // archived teachers are not listed
    EXPECT_EQ(tab.table->item(0, 2)->text(), QStringLiteral("Math, PC"));
    EXPECT_EQ(tab.table->item(1, 2)->text(), QString());
    EXPECT_EQ(chips(tab), (QStringList{"0", "0", "0"}));
    // isVisible() is false for any widget in a window not shown, so this check and the next ones
    // mean something only after show().
    EXPECT_FALSE(cell(tab, 0, Tab::COL_JUSTIFIED)->isVisible());

    tab.table->item(0, Tab::COL_ABSENT)->setCheckState(Qt::Checked);
    EXPECT_TRUE(cell(tab, 0, Tab::COL_JUSTIFIED)->isVisible());
    // A newly ticked absence counts as unjustified until the user says otherwise: 1, 0, 1, then 1,
    // 1, 0 once justified is chosen.
    EXPECT_EQ(chips(tab), (QStringList{"1", "0", "1"}));
    cell(tab, 0, Tab::COL_JUSTIFIED)->setCurrentIndex(1);
    EXPECT_EQ(chips(tab), (QStringList{"1", "1", "0"}));
    cell(tab, 0, Tab::COL_REASON)->setCurrentIndex(1);  // the first proposal, in French
    tab.table->item(1, Tab::COL_ABSENT)->setCheckState(Qt::Checked);
    // Typed freely, not picked from the proposals: the text must be stored as it stands.
    cell(tab, 1, Tab::COL_REASON)->setEditText(QStringLiteral("Convocation au tribunal"));
    tab.btn_save->click();

    EXPECT_EQ(prompts.texts(PromptKind::Info), QStringList{i18n::tr("attendance.teachers_saved")});
    // The second teacher's justified field was never touched, hence the 0 in front of the reason.
    EXPECT_EQ(stored(kToday), (std::map<Id, QString>{{prof, "1|" + i18n::tr("attendance.reason_illness")},
                                                     {other, "0|Convocation au tribunal"}}));

    // Unticking hides the fields and removes the absence; ticking again before saving shows them.
    const int r = row_of(tab, other);
    tab.table->item(r, Tab::COL_ABSENT)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(cell(tab, r, Tab::COL_REASON)->isVisible());
    tab.btn_save->click();
    // The absence is deleted, not kept with a cleared mark, and the other teacher's stays.
    EXPECT_EQ(stored(kToday).count(other), 0u);
    EXPECT_EQ(stored(kToday).count(prof), 1u);
}

TEST_F(TeacherAbsencesTabTest, AFutureDayOrAUserWhoMayNotEnterShowsTheDayReadOnly) {
    write([&](db::Session& s) {
        // Stored through the service for a teacher absent, justified and with a reason, which
        // gives the chips 1, 1, 0 of the second case.
        as::save_teacher_absences(s, full, kMonday, {{prof, {true, true, QStringLiteral("Maladie")}}});
    });
    const struct {
        const char* what;
        QDate day;
        std::set<QString> permissions;
        QStringList chips;
    } cases[] = {
        {"future", kToday.addDays(1), kAttendancePermissions, {"0", "0", "0"}},
        {"no presences.saisir", kMonday, {"presences.voir"}, {"1", "1", "0"}},
    };
    for (const auto& c : cases) {
        ScriptedPrompts prompts;
        auto ctx = context(c.permissions);
        Tab tab(ctx);
        tab.refresh();
        tab.show();
        // Changing the day reads it; the refresh above had read the day the tab opened on.
        tab.day->setDate(c.day);
        EXPECT_FALSE(tab.editable) << c.what;
        EXPECT_FALSE(tab.btn_save->isEnabled()) << c.what;
        for (int r = 0; r < tab.table->rowCount(); ++r) {
            EXPECT_FALSE(tab.table->item(r, Tab::COL_ABSENT)->flags().testFlag(Qt::ItemIsEnabled)) << c.what;
            // In the second case prof is marked absent, yet the fields stay hidden: on a read-only
            // day a tick does not bring them up.
            EXPECT_FALSE(cell(tab, r, Tab::COL_JUSTIFIED)->isVisible()) << c.what;
            EXPECT_FALSE(cell(tab, r, Tab::COL_REASON)->isVisible()) << c.what;
        }
        // The counters still show the stored day, even though nothing in it can be changed.
        EXPECT_EQ(chips(tab), c.chips) << c.what;
    }
}

TEST_F(TeacherAbsencesTabTest, AfterAFailedReadNoSaveIsOfferedAndNoneIsReportedDone) {
    write([&](db::Session& s) {
        as::save_teacher_absences(s, full, kMonday, {{prof, {true, false, std::nullopt}}});
    });
    ScriptedPrompts prompts;
    auto ctx = context(kAttendancePermissions);
    Tab tab(ctx);
    tab.refresh();
    // Counted after the setup has written, so that any difference at the end could only come from
    // the tab.
    const long long journal_before = count_rows("JOURNAL_AUDIT");
    // The absences themselves stay readable; losing the teachers' subjects is enough to make the
    // whole read fail.
    hide_table("ENSEIGNANTS_MATIERES");
    tab.day->setDate(kMonday);
    EXPECT_EQ(prompts.count(PromptKind::Critical), 1);
    // Restored before the saves below, so that a missing table cannot be what holds them back.
    restore_table("ENSEIGNANTS_MATIERES");
    EXPECT_EQ(tab.table->rowCount(), 0);
    EXPECT_TRUE(tab.teacher_ids.empty());
    EXPECT_FALSE(tab.btn_save->isEnabled());

    // Tried both ways, since the click on a disabled button never reaches save().
    tab.save();
    tab.btn_save->click();
    EXPECT_EQ(prompts.count(PromptKind::Info), 0);
    EXPECT_EQ(count_rows("JOURNAL_AUDIT"), journal_before);
    // The emptied grid was not taken for a day without absences, which would have removed this
    // one.
    EXPECT_EQ(stored(kMonday).count(prof), 1u);

    tab.refresh();  // a read that succeeds offers the save again
    EXPECT_TRUE(tab.btn_save->isEnabled());
}

}  // namespace
}  // namespace darsova::testing
