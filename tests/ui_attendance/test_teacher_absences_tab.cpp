// The teacher-absence tab: a day's absences ticked and edited in the grid's editors, stored and read
// back, the values an unticked row keeps, the rows of a read-only day, a failed read that must leave
// no save to make, a long list without a widget per teacher, and the grid in Arabic.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyleOptionViewItem>

#include "attendance_support.h"
#include "darsova/i18n/translation.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/language.h"
#include "darsova/ui/modules/attendance/teacher_absences_tab.h"
#include "darsova/ui/modules/attendance/tick_delegate.h"
#include "support/screens/app_language.h"

namespace darsova::testing {
namespace {

using ui::attendance::TeacherAbsencesTab;
using ui::components::PromptKind;
using ui::components::ScriptedPrompts;
using Tab = TeacherAbsencesTab;

class TeacherAbsencesTabTest : public AttendanceScreenTest {
  protected:
    // The tab's widgets, by object name (its chips by caption).
    static QDateEdit* day_field(const Tab& tab) { return child<QDateEdit>(tab, "day_date"); }
    static QTableView* table_of(const Tab& tab) { return child<QTableView>(tab, "teacher_absences_table"); }
    static QPushButton* button(const Tab& tab, const char* name) { return child<QPushButton>(tab, name); }
    void SetUp() override {
        AttendanceScreenTest::SetUp();
        other = teacher("zeroual");  // listed after "kéltis"
        teacher("archive", "ARCHIVE");
        const Id physics = subject("Physique", "PC");
        write([&](db::Session& s) {
            for (const Id m : {math, physics}) {
                models::EnseignantMatiere link{prof, m};
                db::insert(s, link);
            }
        });
    }
    static int row_of(const Tab& tab, Id teacher_id) {
        const auto ids = listed_teachers(tab);
        for (int r = 0; r < static_cast<int>(ids.size()); ++r)
            if (ids[static_cast<std::size_t>(r)] == teacher_id) return r;
        return -1;
    }
    // What a cell shows.
    static QString text(const Tab& tab, int row, int column) {
        return teacher_grid(tab)->index(row, column).data().toString();
    }
    static bool ticked(const Tab& tab, int row) {
        return teacher_grid(tab)->index(row, Tab::COL_ABSENT).data(Qt::CheckStateRole).toInt() == Qt::Checked;
    }
    static bool can_tick(const Tab& tab, int row) {
        return teacher_grid(tab)
            ->flags(teacher_grid(tab)->index(row, Tab::COL_ABSENT))
            .testFlag(Qt::ItemIsEnabled);
    }
    // The user's tick or untick: the row's box made current, then the space bar.
    static void tick(Tab& tab, int row) {
        table_of(tab)->setCurrentIndex(teacher_grid(tab)->index(row, Tab::COL_ABSENT));
        QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(table_of(tab), &space);
    }
    // The user's click on a row's tick box, where the style draws it.
    static void click_box(Tab& tab, int row) {
        const QModelIndex index = teacher_grid(tab)->index(row, Tab::COL_ABSENT);
        QStyleOptionViewItem option;
        option.initFrom(table_of(tab));
        option.rect = table_of(tab)->visualRect(index);
        option.widget = table_of(tab);
        // Where the grid draws the box.
        const QPoint at = static_cast<ui::attendance::TickDelegate*>(table_of(tab)->itemDelegate())
                              ->tick_rect(option, index)
                              .center();
        for (const auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, table_of(tab)->viewport()->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QApplication::sendEvent(table_of(tab)->viewport(), &event);
        }
    }
    // Typed key by key into a field.
    static void type(QWidget* field, const QString& text) {
        for (const QChar c : text) {
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(field, &key);
        }
    }
    static QStringList chips(const Tab& tab) {
        return {chip_text(tab, "attendance.absent_col"), chip_text(tab, "attendance.justified"),
                chip_text(tab, "attendance.unjustified")};
    }
    // Stored absences of the day: teacher -> "justified|reason".
    std::map<Id, QString> stored(QDate day) {
        std::map<Id, QString> out;
        read([&](db::Session& s) {
            for (const auto& [id, a] : att::teacher_absences_on(s, day))
                out[id] = QString::number(a.justifiee) + '|' + a.motif.value_or(QString());
            return 0;
        });
        return out;
    }
    Id other = 0;
};

TEST_F(TeacherAbsencesTabTest, AbsencesTickedAndEditedInTheGridAreStoredAndReadBack) {
    ScriptedPrompts prompts;
    auto ctx = context(kAttendancePermissions);
    Tab tab(ctx);
    tab.refresh();
    tab.show();
    ASSERT_EQ(listed_teachers(tab), (std::vector<Id>{prof, other}));  // archived teachers are not listed
    EXPECT_EQ(text(tab, 0, 2), QStringLiteral("Math, PC"));
    EXPECT_EQ(text(tab, 1, 2), QString());
    EXPECT_EQ(chips(tab), (QStringList{"0", "0", "0"}));
    EXPECT_EQ(text(tab, 0, Tab::COL_JUSTIFIED), QString());
    EXPECT_EQ(tab.editor(0, Tab::COL_JUSTIFIED), nullptr);

    tick(tab, 0);
    ASSERT_TRUE(ticked(tab, 0));
    ASSERT_NE(tab.editor(0, Tab::COL_JUSTIFIED), nullptr);
    EXPECT_TRUE(tab.editor(0, Tab::COL_JUSTIFIED)->isVisible());
    EXPECT_TRUE(tab.editor(0, Tab::COL_REASON)->isVisible());
    EXPECT_EQ(text(tab, 0, Tab::COL_JUSTIFIED), i18n::tr("attendance.unjustified"));
    EXPECT_EQ(chips(tab), (QStringList{"1", "0", "1"}));
    tab.editor(0, Tab::COL_JUSTIFIED)->setCurrentIndex(1);  // chosen in the selector: counted at once
    EXPECT_EQ(chips(tab), (QStringList{"1", "1", "0"}));
    tab.editor(0, Tab::COL_REASON)->setCurrentIndex(1);  // the first proposal, in French

    // The editors follow the row being marked; the row left shows what was chosen, as text.
    tick(tab, 1);
    EXPECT_EQ(tab.editor(0, Tab::COL_REASON), nullptr);
    EXPECT_EQ(text(tab, 0, Tab::COL_JUSTIFIED), i18n::tr("attendance.justified"));
    EXPECT_EQ(text(tab, 0, Tab::COL_REASON), i18n::tr("attendance.reason_illness"));
    ASSERT_NE(tab.editor(1, Tab::COL_REASON), nullptr);
    type(tab.editor(1, Tab::COL_REASON)->lineEdit(), QStringLiteral("Convocation au tribunal"));
    EXPECT_EQ(chips(tab), (QStringList{"2", "1", "1"}));
    button(tab, "Primary")->click();  // the editors are still open: what they show is sent

    EXPECT_EQ(prompts.texts(PromptKind::Info), QStringList{i18n::tr("attendance.teachers_saved")});
    EXPECT_EQ(stored(kToday), (std::map<Id, QString>{{prof, "1|" + i18n::tr("attendance.reason_illness")},
                                                     {other, "0|Convocation au tribunal"}}));
    // Read again after the save: the stored marks, painted as text, and in the editors once marked.
    EXPECT_EQ(tab.editor(1, Tab::COL_REASON), nullptr);
    EXPECT_TRUE(ticked(tab, 0) && ticked(tab, 1));
    EXPECT_EQ(text(tab, 0, Tab::COL_JUSTIFIED), i18n::tr("attendance.justified"));
    EXPECT_EQ(text(tab, 1, Tab::COL_REASON), QStringLiteral("Convocation au tribunal"));
    table_of(tab)->setCurrentIndex(teacher_grid(tab)->index(0, Tab::COL_REASON));
    ASSERT_NE(tab.editor(0, Tab::COL_JUSTIFIED), nullptr);
    EXPECT_EQ(tab.editor(0, Tab::COL_JUSTIFIED)->currentData().toBool(), true);
    EXPECT_EQ(tab.editor(0, Tab::COL_REASON)->currentText(), i18n::tr("attendance.reason_illness"));

    // Unticking removes the absence at the next save; the other one stays.
    tick(tab, row_of(tab, other));
    button(tab, "Primary")->click();
    EXPECT_EQ(stored(kToday), (std::map<Id, QString>{{prof, "1|" + i18n::tr("attendance.reason_illness")}}));
    EXPECT_TRUE(prompts.calls(PromptKind::Warn).empty());
}

TEST_F(TeacherAbsencesTabTest, AnUntickedRowHidesItsJustificationAndReasonAndKeepsThem) {
    write([&](db::Session& s) {
        att::save_teacher_absences(s, full, kToday, {{prof, {true, true, QStringLiteral("Jury d'examen")}}});
    });
    ScriptedPrompts prompts;
    auto ctx = context(kAttendancePermissions);
    Tab tab(ctx);
    tab.refresh();
    tab.show();
    EXPECT_EQ(chips(tab), (QStringList{"1", "1", "0"}));

    tick(tab, 0);  // unticked: nothing shown, nothing to edit, nothing counted
    EXPECT_FALSE(ticked(tab, 0));
    EXPECT_EQ(tab.editor(0, Tab::COL_JUSTIFIED), nullptr);
    EXPECT_EQ(tab.editor(0, Tab::COL_REASON), nullptr);
    for (const int column : {Tab::COL_JUSTIFIED, Tab::COL_REASON}) {
        EXPECT_EQ(text(tab, 0, column), QString()) << column;
        EXPECT_FALSE(
            teacher_grid(tab)->flags(teacher_grid(tab)->index(0, column)).testFlag(Qt::ItemIsEditable))
            << column;
    }
    EXPECT_EQ(chips(tab), (QStringList{"0", "0", "0"}));

    tick(tab, 0);  // ticked again before saving: what the row held comes back
    EXPECT_EQ(text(tab, 0, Tab::COL_JUSTIFIED), i18n::tr("attendance.justified"));
    EXPECT_EQ(text(tab, 0, Tab::COL_REASON), QStringLiteral("Jury d'examen"));
    ASSERT_NE(tab.editor(0, Tab::COL_REASON), nullptr);
    EXPECT_EQ(tab.editor(0, Tab::COL_REASON)->currentText(), QStringLiteral("Jury d'examen"));
    EXPECT_EQ(tab.editor(0, Tab::COL_JUSTIFIED)->currentData().toBool(), true);
    EXPECT_EQ(chips(tab), (QStringList{"1", "1", "0"}));

    // Changed, unticked and saved: the absence goes; ticked again, the changed values come back.
    tab.editor(0, Tab::COL_JUSTIFIED)->setCurrentIndex(0);
    tick(tab, 0);
    button(tab, "Primary")->click();
    EXPECT_TRUE(stored(kToday).empty());
    tick(tab, 0);
    EXPECT_EQ(text(tab, 0, Tab::COL_JUSTIFIED), i18n::tr("attendance.unjustified"));
    button(tab, "Primary")->click();
    EXPECT_EQ(stored(kToday), (std::map<Id, QString>{{prof, "0|"}}));  // the saved removal was read back
}

// The mouse does what the keyboard does: a click on a box ticks the row and opens its editors there.
TEST_F(TeacherAbsencesTabTest, AClickOnABoxTicksTheRowAndOpensItsEditors) {
    ScriptedPrompts prompts;
    auto ctx = context(kAttendancePermissions);
    Tab tab(ctx);
    tab.resize(900, 400);
    tab.refresh();
    tab.show();
    click_box(tab, 1);
    EXPECT_TRUE(ticked(tab, 1));
    EXPECT_EQ(table_of(tab)->currentIndex().row(), 1);
    ASSERT_NE(tab.editor(1, Tab::COL_JUSTIFIED), nullptr);
    EXPECT_TRUE(tab.editor(1, Tab::COL_JUSTIFIED)->isVisible());
    EXPECT_EQ(chips(tab), (QStringList{"1", "0", "1"}));
    click_box(tab, 0);
    EXPECT_TRUE(ticked(tab, 0));
    EXPECT_EQ(tab.editor(1, Tab::COL_JUSTIFIED), nullptr);
    EXPECT_NE(tab.editor(0, Tab::COL_JUSTIFIED), nullptr);
    click_box(tab, 0);
    EXPECT_FALSE(ticked(tab, 0));
    EXPECT_EQ(tab.editor(0, Tab::COL_JUSTIFIED), nullptr);
    EXPECT_EQ(chips(tab), (QStringList{"1", "0", "1"}));
}

TEST_F(TeacherAbsencesTabTest, AFutureDayOrAUserWhoMayNotEnterShowsTheDayReadOnly) {
    write([&](db::Session& s) {
        att::save_teacher_absences(s, full, kMonday, {{prof, {true, true, QStringLiteral("Maladie")}}});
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
        day_field(tab)->setDate(c.day);
        EXPECT_FALSE(teacher_grid(tab)->editable()) << c.what;
        EXPECT_FALSE(button(tab, "Primary")->isEnabled()) << c.what;
        ASSERT_EQ(teacher_grid(tab)->rowCount(), 2) << c.what;
        for (int r = 0; r < teacher_grid(tab)->rowCount(); ++r) {
            EXPECT_FALSE(can_tick(tab, r)) << c.what;
            const bool before = ticked(tab, r);
            tick(tab, r);  // neither the space bar nor the current row changes anything
            EXPECT_EQ(ticked(tab, r), before) << c.what;
            for (const int column : {Tab::COL_JUSTIFIED, Tab::COL_REASON}) {
                EXPECT_EQ(tab.editor(r, column), nullptr) << c.what;
                EXPECT_EQ(text(tab, r, column), QString()) << c.what;
            }
        }
        EXPECT_EQ(chips(tab), c.chips) << c.what;
    }
}

TEST_F(TeacherAbsencesTabTest, AfterAFailedReadNoSaveIsOfferedAndNoneIsReportedDone) {
    write([&](db::Session& s) {
        att::save_teacher_absences(s, full, kMonday, {{prof, {true, false, std::nullopt}}});
    });
    ScriptedPrompts prompts;
    auto ctx = context(kAttendancePermissions);
    Tab tab(ctx);
    tab.refresh();
    const long long journal_before = count_rows("JOURNAL_AUDIT");
    hide_table("ENSEIGNANTS_MATIERES");
    day_field(tab)->setDate(kMonday);
    EXPECT_EQ(prompts.count(PromptKind::Critical), 1);
    restore_table("ENSEIGNANTS_MATIERES");
    EXPECT_EQ(teacher_grid(tab)->rowCount(), 0);
    EXPECT_TRUE(listed_teachers(tab).empty());
    EXPECT_FALSE(button(tab, "Primary")->isEnabled());

    tab.save();
    button(tab, "Primary")->click();
    EXPECT_EQ(prompts.count(PromptKind::Info), 0);
    EXPECT_EQ(count_rows("JOURNAL_AUDIT"), journal_before);
    EXPECT_EQ(stored(kMonday).count(prof), 1u);

    tab.refresh();  // a read that succeeds offers the save again
    EXPECT_TRUE(button(tab, "Primary")->isEnabled());
}

// A centre runs hundreds of teachers: the grid holds the same widgets for two rows as for two
// hundred, and only the row being marked has editors, however many rows are ticked.
TEST_F(TeacherAbsencesTabTest, ALongListHoldsNoWidgetPerTeacher) {
    ScriptedPrompts prompts;
    auto ctx = context(kAttendancePermissions);
    const auto widgets_of = [&](const Tab& tab) { return table_of(tab)->findChildren<QWidget*>().size(); };
    Tab few(ctx);
    few.refresh();
    few.show();
    const auto base = widgets_of(few);

    for (int i = 0; i < 200; ++i) teacher(QStringLiteral("Nom%1").arg(i, 3, 10, QLatin1Char('0')));
    Tab tab(ctx);
    tab.refresh();
    tab.show();
    ASSERT_EQ(teacher_grid(tab)->rowCount(), 202);
    EXPECT_EQ(widgets_of(tab), base);
    EXPECT_TRUE(table_of(tab)->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty());

    for (int r = 0; r < 150; ++r) tick(tab, r);
    EXPECT_EQ(teacher_grid(tab)->absent_count(), 150);
    EXPECT_EQ(chip_text(tab, "attendance.absent_col"), QStringLiteral("150"));
    // The editors of the rows left are deleted once control returns to an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The two editors of the current row, no more.
    const auto editors = table_of(tab)->viewport()->findChildren<QComboBox*>(Qt::FindDirectChildrenOnly);
    EXPECT_EQ(editors.size(), 2);
    EXPECT_NE(tab.editor(149, Tab::COL_JUSTIFIED), nullptr);
    EXPECT_NE(tab.editor(149, Tab::COL_REASON), nullptr);
    table_of(tab)->setCurrentIndex(teacher_grid(tab)->index(160, Tab::COL_ABSENT));  // a row not ticked
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(table_of(tab)->viewport()->findChildren<QComboBox*>(Qt::FindDirectChildrenOnly).isEmpty());
}

// In Arabic the grid reads from the right, and a reason, in whatever script it was typed, starts
// at the right edge of its cell and of its field, where the reader's eye starts.
TEST_F(TeacherAbsencesTabTest, InArabicTheGridReadsFromTheRightAndAReasonStartsAtTheRight) {
    write([&](db::Session& s) {
        att::save_teacher_absences(s, full, kToday, {{prof, {true, false, QStringLiteral("Jury")}}});
    });
    const struct {
        const char* lang;
        Qt::LayoutDirection direction;
        Qt::Alignment side;
    } cases[] = {{"fr", Qt::LeftToRight, Qt::AlignLeft}, {"ar", Qt::RightToLeft, Qt::AlignRight}};
    for (const auto& c : cases) {
        const AppLanguage speaking(QString::fromLatin1(c.lang));
        ScriptedPrompts prompts;
        auto ctx = context(kAttendancePermissions);
        Tab tab(ctx);
        tab.resize(900, 500);
        tab.refresh();
        tab.show();
        EXPECT_EQ(table_of(tab)->layoutDirection(), c.direction) << c.lang;
        // The code column stands where reading starts.
        const auto* header = table_of(tab)->horizontalHeader();
        EXPECT_EQ(header->sectionViewportPosition(0) < header->sectionViewportPosition(Tab::COL_REASON),
                  c.direction == Qt::LeftToRight)
            << c.lang;
        const Qt::Alignment wanted = c.side | Qt::AlignAbsolute | Qt::AlignVCenter;
        EXPECT_EQ(
            Qt::Alignment(teacher_grid(tab)->index(0, Tab::COL_REASON).data(Qt::TextAlignmentRole).toInt()),
            wanted)
            << c.lang;
        table_of(tab)->setCurrentIndex(teacher_grid(tab)->index(0, Tab::COL_REASON));
        ASSERT_NE(tab.editor(0, Tab::COL_REASON), nullptr) << c.lang;
        EXPECT_EQ(tab.editor(0, Tab::COL_REASON)->lineEdit()->alignment(), wanted) << c.lang;
        EXPECT_EQ(tab.editor(0, Tab::COL_REASON)->currentText(), QStringLiteral("Jury")) << c.lang;
        EXPECT_EQ(tab.editor(0, Tab::COL_JUSTIFIED)->currentText(), i18n::tr("attendance.unjustified"))
            << c.lang;
    }
}

}  // namespace
}  // namespace darsova::testing
