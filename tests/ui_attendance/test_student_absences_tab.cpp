// The roll-call tab: a roll call taken through the widgets and stored, the coupling of the tick
// boxes and the counters, the read-only roll calls, and a failed read that must leave nothing to
// save.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>

#include "attendance_support.h"
#include "darsova/config.h"
#include "darsova/i18n/translation.h"
#include "darsova/ui/components/background_task.h"
#include "darsova/ui/components/rtl_scroll.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/language.h"
#include "darsova/ui/modules/attendance/student_absences_tab.h"
#include "darsova/ui/theme.h"
#include "support/language_scope.h"

namespace darsova::testing {
namespace {

using ui::attendance::StudentAbsencesTab;
using ui::components::PromptKind;
using ui::components::ScriptedPrompts;
using Tab = StudentAbsencesTab;

class StudentAbsencesTabTest : public AttendanceScreenTest {
  protected:
    // The tab's widgets, by object name (its chips by caption).
    static QComboBox* group_list(const Tab& tab) { return child<QComboBox>(tab, "attendance_group"); }
    static QComboBox* session_list(const Tab& tab) { return child<QComboBox>(tab, "attendance_session"); }
    static QDateEdit* day_field(const Tab& tab) { return child<QDateEdit>(tab, "day_date"); }
    static QLabel* header_of(const Tab& tab) { return child<QLabel>(tab, "Info"); }
    static QTableWidget* table_of(const Tab& tab) { return child<QTableWidget>(tab, "attendance_table"); }
    static QPushButton* button(const Tab& tab, const char* name) { return child<QPushButton>(tab, name); }
    // Chooses the fixture's group and a day; the tab opens the day's first session.
    static void open(Tab& tab, Id group_id, QDate day) {
        day_field(tab)->setDate(day);
        group_list(tab)->setCurrentIndex(group_list(tab)->findData(QVariant::fromValue<qlonglong>(group_id)));
    }
    // The tab of a user holding the roll-call rights, read as the page first shows it, with the
    // group's Monday roll call open.
    struct MondayRollCall {
        explicit MondayRollCall(StudentAbsencesTabTest& test)
            : ctx(test.context(kAttendancePermissions)), tab(ctx) {
            tab.refresh();
            open(tab, test.grp, kMonday);
        }
        ui::components::AppContext ctx;
        Tab tab;
    };
    static bool ticked(const Tab& tab, int row, int column) {
        return table_of(tab)->item(row, column)->checkState() == Qt::Checked;
    }
    static bool enabled(const Tab& tab, int row, int column) {
        return table_of(tab)->item(row, column)->flags().testFlag(Qt::ItemIsEnabled);
    }
    // The user's click on a tick box.
    static void click(Tab& tab, int row, int column) {
        auto* item = table_of(tab)->item(row, column);
        ASSERT_TRUE(item->flags().testFlag(Qt::ItemIsEnabled));
        item->setCheckState(ticked(tab, row, column) ? Qt::Unchecked : Qt::Checked);
    }
    // What a remark cell shows, and whether it can be typed into.
    static QString remark(const Tab& tab, int row) {
        return table_of(tab)->item(row, Tab::COL_REMARK)->text();
    }
    static bool remark_open(const Tab& tab, int row) {
        return table_of(tab)->item(row, Tab::COL_REMARK)->flags() == (Qt::ItemIsEnabled | Qt::ItemIsEditable);
    }
    // The user's click on a remark cell: its field opens there, the only one of the table.
    static QLineEdit* edit_remark(Tab& tab, int row) {
        table_of(tab)->setCurrentCell(row, Tab::COL_REMARK);
        return qobject_cast<QLineEdit*>(
            table_of(tab)->indexWidget(table_of(tab)->model()->index(row, Tab::COL_REMARK)));
    }
    // Typed key by key into a field.
    static void type(QWidget* field, const QString& text) {
        for (const QChar c : text) {
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(field, &key);
        }
    }
    static QStringList counters(const Tab& tab) {
        return {chip_text(tab, "attendance.chip_students"), chip_text(tab, "attendance.PRESENT"),
                chip_text(tab, "attendance.RETARD"), chip_text(tab, "attendance.absent_col")};
    }
    // Stored marks of an occurrence, by student name: "status|remark".
    std::map<QString, QString> stored(Id occurrence_id) {
        std::map<QString, QString> out;
        for (const auto& line : sheet(occurrence_id))
            out[line.nom] = line.statut.value_or(QStringLiteral("-")) + '|' + line.remarque;
        return out;
    }
};

// A centre runs a hundred groups and more: typing any part of a name offers the groups holding it,
// and the name typed whole chooses its group.
TEST_F(StudentAbsencesTabTest, TheGroupListIsFoundByTypingAnyPartOfAName) {
    const Id physics = subject("Physique", "PC");
    pair(niveau, {physics});
    const Id other = group(annee, niveau, physics, prof);
    ScriptedPrompts prompts;
    auto ctx = context(kAttendancePermissions);
    Tab tab(ctx);
    tab.refresh();
    ASSERT_TRUE(group_list(tab)->isEditable());
    const QString name =
        group_list(tab)->itemText(group_list(tab)->findData(QVariant::fromValue<qlonglong>(other)));
    ASSERT_TRUE(name.contains(QStringLiteral("Physique")));

    auto* completer = group_list(tab)->completer();
    completer->setCompletionPrefix(QStringLiteral("hysiq"));
    EXPECT_EQ(completer->completionCount(), 1);
    EXPECT_EQ(completer->currentCompletion(), name);

    group_list(tab)->lineEdit()->setText(name);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(group_list(tab)->lineEdit(), &enter);
    EXPECT_EQ(group_list(tab)->currentData().toLongLong(), other);
    EXPECT_EQ(group_list(tab)->count(), 3);  // nothing typed is added to the list
    EXPECT_TRUE(prompts.calls().empty());

    // Chosen from the offered names, or typed whole: the field shows the name from its beginning,
    // whatever the completer does to the cursor once the choice is made.
    QApplication::processEvents();
    EXPECT_EQ(group_list(tab)->lineEdit()->cursorPosition(), 0);
    group_list(tab)->lineEdit()->setText(name);  // as the completer writes it, the cursor at its end
    ASSERT_EQ(group_list(tab)->lineEdit()->cursorPosition(), name.size());
    emit completer->activated(name);
    QApplication::processEvents();
    EXPECT_EQ(group_list(tab)->lineEdit()->cursorPosition(), 0);
}

TEST_F(StudentAbsencesTabTest, StartsWithNothingChosenAndAGroupWithoutSessionThatDaySaysSo) {
    ScriptedPrompts prompts;
    auto ctx = context(kAttendancePermissions);
    Tab tab(ctx);
    tab.refresh();
    EXPECT_EQ(header_of(tab)->text(), i18n::tr("attendance.students_hint"));
    EXPECT_EQ(table_of(tab)->rowCount(), 0);
    EXPECT_EQ(counters(tab), QStringList(4, QStringLiteral("—")));
    EXPECT_FALSE(session_list(tab)->isEnabled());
    for (auto* b : {button(tab, "attendance_clear"), button(tab, "attendance_print"), button(tab, "Primary")})
        EXPECT_FALSE(b->isEnabled());
    EXPECT_EQ(group_list(tab)->itemText(0), i18n::tr("attendance.choose_group"));

    open(tab, grp, kToday);  // a Wednesday: the group meets on Mondays
    EXPECT_EQ(header_of(tab)->text(), i18n::tr("attendance.no_group_session"));
    EXPECT_FALSE(session_list(tab)->isEnabled());
    EXPECT_FALSE(button(tab, "Primary")->isEnabled());
    EXPECT_EQ(count_rows("SEANCES_REALISEES"), 0);
    EXPECT_TRUE(prompts.calls().empty());
}

TEST_F(StudentAbsencesTabTest, ARollCallTakenThroughTheWidgetsIsStoredAndShownAgain) {
    enrol_named(grp, "Alami", "Aya");
    enrol_named(grp, "Bennani", "Omar");
    enrol_named(grp, "Chraibi", "Sara");
    enrol_named(grp, "Daoudi", "Yassine");
    ScriptedPrompts prompts;
    auto ctx = context(kAttendancePermissions);
    Tab tab(ctx);
    tab.refresh();
    tab.show();  // a cell opens its field when the user reaches it on screen
    open(tab, grp, kMonday);
    ASSERT_TRUE(tab.occurrence());
    ASSERT_EQ(table_of(tab)->rowCount(), 4);
    EXPECT_TRUE(session_list(tab)->itemText(0).contains(QStringLiteral("09:00-10:30")));
    EXPECT_TRUE(header_of(tab)->text().contains(QStringLiteral("14/10/2024")));
    EXPECT_EQ(counters(tab), (QStringList{"4", "4", "0", "0"}));
    // Remarks are cells, not fields: the grid holds no widget per student.
    EXPECT_TRUE(table_of(tab)->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty());

    click(tab, 0, Tab::COL_ABSENT);
    click(tab, 1, Tab::COL_ABSENT);
    click(tab, 1, Tab::COL_JUSTIFIED);
    click(tab, 2, Tab::COL_LATE);
    QLineEdit* field = edit_remark(tab, 2);
    ASSERT_NE(field, nullptr);
    type(field, QStringLiteral("  bus en retard  "));
    EXPECT_EQ(remark(tab, 2), QStringLiteral("  bus en retard  "));  // in the cell while still typed
    EXPECT_EQ(counters(tab), (QStringList{"4", "1", "1", "2"}));
    const Announcements said(ctx);
    button(tab, "Primary")->click();  // the field is still open: what it shows is sent
    EXPECT_EQ(said.sources(), std::vector<const QWidget*>{&tab});  // for the frame to read it again

    EXPECT_EQ(prompts.texts(PromptKind::Info), QStringList{i18n::tr("attendance.saved")});
    EXPECT_EQ(stored(*tab.occurrence()), (std::map<QString, QString>{{"Alami Aya", "ABSENT|"},
                                                                     {"Bennani Omar", "JUSTIFIE|"},
                                                                     {"Chraibi Sara", "RETARD|bus en retard"},
                                                                     {"Daoudi Yassine", "PRESENT|"}}));
    // Read again after the save: the remark comes back trimmed, the ticks as stored.
    EXPECT_EQ(remark(tab, 2), QStringLiteral("bus en retard"));
    EXPECT_TRUE(ticked(tab, 1, Tab::COL_JUSTIFIED));
    EXPECT_EQ(
        read([&](db::Session& s) { return db::get<models::SeanceRealisee>(s, *tab.occurrence()); }).statut,
        QStringLiteral("REALISEE"));

    // Saving again unchanged says so and reads nothing again: the cells are those shown before.
    table_of(tab)->item(0, Tab::COL_REMARK)->setData(Qt::UserRole, QStringLiteral("shown before"));
    button(tab, "Primary")->click();
    EXPECT_EQ(said.sources().size(), 1u);
    EXPECT_EQ(prompts.count(PromptKind::Info), 2);
    EXPECT_EQ(table_of(tab)->item(0, Tab::COL_REMARK)->data(Qt::UserRole).toString(),
              QStringLiteral("shown before"));
}

// Marks not saved yet are never dropped without a word: leaving the roll call, or choosing another
// day, asks whether to save them; "no" lets them go once, "yes" stores them on the roll call they
// were ticked on; a roll call left as read asks nothing.
TEST_F(StudentAbsencesTabTest, LeavingARollCallWithUnsavedMarksAsksWhetherToSaveThem) {
    enrol_named(grp, "Alami", "Aya");
    enrol_named(grp, "Bennani", "Omar");
    ScriptedPrompts prompts;
    MondayRollCall shown(*this);
    Tab& tab = shown.tab;
    ASSERT_TRUE(tab.occurrence());
    const Id monday = *tab.occurrence();
    EXPECT_TRUE(tab.may_leave());
    EXPECT_EQ(prompts.count(PromptKind::Confirm), 0) << "nothing ticked, nothing asked";

    click(tab, 0, Tab::COL_ABSENT);
    EXPECT_TRUE(tab.unsaved());
    prompts.answer_confirm(false);
    EXPECT_TRUE(tab.may_leave());
    EXPECT_EQ(prompts.texts(PromptKind::Confirm), QStringList{i18n::tr("attendance.save_before_leaving")});
    EXPECT_EQ(stored(monday), (std::map<QString, QString>{{"Alami Aya", "-|"}, {"Bennani Omar", "-|"}}));
    tab.refresh();  // back on the page: the roll call as stored, asked once only
    EXPECT_EQ(prompts.count(PromptKind::Confirm), 1);
    EXPECT_FALSE(ticked(tab, 0, Tab::COL_ABSENT));

    // Ticked, then another day chosen: saved on Monday's roll call, not on the new day's.
    click(tab, 1, Tab::COL_LATE);
    prompts.answer_confirm(true);
    day_field(tab)->setDate(kMonday.addDays(7));
    EXPECT_EQ(prompts.count(PromptKind::Confirm), 2);
    EXPECT_EQ(stored(monday),
              (std::map<QString, QString>{{"Alami Aya", "PRESENT|"}, {"Bennani Omar", "RETARD|"}}));
    ASSERT_TRUE(tab.occurrence());
    EXPECT_NE(*tab.occurrence(), monday);
    EXPECT_FALSE(tab.unsaved());
    EXPECT_TRUE(tab.may_leave());
    EXPECT_EQ(prompts.count(PromptKind::Confirm), 2);
}

// The header names the room once: a room called "Salle 1" is not "salle Salle 1", in either
// language; a room with a bare name is said to be a room.
TEST_F(StudentAbsencesTabTest, TheHeaderNamesTheRoomOnce) {
    enrol_named(grp, "Alami", "Aya");
    ScriptedPrompts prompts;
    const struct {
        const char* name;
        bool bare;
    } rooms[] = {{"Salle 1", false}, {"B2", true}, {"\u0642\u0627\u0639\u0629 3", false}};
    for (const char* lang : {"fr", "ar"}) {
        const CatalogueLanguage speaking(QString::fromLatin1(lang));
        for (const auto& r : rooms) {
            SCOPED_TRACE(std::string(lang) + " " + r.name);
            write([&](db::Session& s) {
                s.exec("UPDATE SALLES SET nom = ? WHERE id = ?", QString::fromUtf8(r.name), salle);
            });
            auto ctx = context(kAttendancePermissions);
            Tab tab(ctx);
            tab.refresh();
            open(tab, grp, kMonday);
            const QString said = header_of(tab)->text();
            const QString as_room = i18n::tr("attendance.room_named", {{"room", QString::fromUtf8(r.name)}});
            EXPECT_EQ(said.contains(as_room), r.bare) << said.toStdString();
            EXPECT_EQ(header_of(tab)->text().count(QString::fromUtf8(r.name)), 1);
        }
    }
}

TEST_F(StudentAbsencesTabTest, TheKeyboardMovesDownTheListAndTicksTheCurrentStudent) {
    enrol_named(grp, "Alami", "Aya");
    enrol_named(grp, "Bennani", "Omar");
    ScriptedPrompts prompts;
    auto ctx = context(kAttendancePermissions);
    Tab tab(ctx);
    tab.refresh();
    tab.show();
    open(tab, grp, kMonday);
    const auto press = [&](QWidget* w, int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier,
                        key == Qt::Key_Space ? QStringLiteral(" ") : QString());
        QApplication::sendEvent(w, &event);
    };
    press(table_of(tab), Qt::Key_Down);
    press(table_of(tab), Qt::Key_Space);
    EXPECT_FALSE(ticked(tab, 0, Tab::COL_ABSENT));
    EXPECT_TRUE(ticked(tab, 1, Tab::COL_ABSENT));
    EXPECT_EQ(chip_text(tab, "attendance.absent_col"), QStringLiteral("1"));
    // Enter after a remark keeps it and goes back to the list on the next student.
    QLineEdit* field = edit_remark(tab, 0);
    ASSERT_NE(field, nullptr);
    type(field, QStringLiteral("malade"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(field, &enter);
    EXPECT_EQ(table_of(tab)->currentRow(), 1);
    EXPECT_EQ(table_of(tab)->currentColumn(), Tab::COL_ABSENT);
    EXPECT_EQ(remark(tab, 0), QStringLiteral("malade"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(table_of(tab)->viewport()->findChildren<QLineEdit*>().isEmpty());  // the field is gone
}

// The tick box as the grid paints it: what differs from the cell's own background inside the cell,
// on the grid as drawn (no style measure: what a user aims at).
QRect drawn_box(QTableWidget* table, int row, int column) {
    const QRect cell = table->visualRect(table->model()->index(row, column));
    const QImage shot = table->viewport()->grab().toImage();
    const QRect inner = cell.adjusted(2, 2, -2, -2);
    const QColor background = shot.pixelColor(inner.left(), inner.top());
    QRect box;
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            const int diff = std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
                             std::abs(c.blue() - background.blue());
            if (diff > 60) box |= QRect(x, y, 1, 1);
        }
    EXPECT_FALSE(box.isEmpty()) << "no tick box drawn in row " << row << ", column " << column;
    return box;
}

// The program's look in one language, as at start-up: its style, palette, font, direction and
// style sheet; the test program's own look comes back afterwards.
struct Looks {
    explicit Looks(const char* language)
        : style(QApplication::style()->name()), palette(QApplication::palette()), font(QApplication::font()) {
        ui::theme::apply_theme(*qApp);
        ui::apply_language(*qApp, QString::fromLatin1(language));
    }
    ~Looks() {
        ui::apply_language(*qApp, QStringLiteral("fr"));
        qApp->setStyleSheet(QString());
        QApplication::setStyle(QStyleFactory::create(style));
        QApplication::setPalette(palette);
        QApplication::setFont(font);
    }
    QString style;
    QPalette palette;
    QFont font;
};

// A click on the tick box a user sees ticks it, the space bar ticks the cell reached with the
// arrows, and what the grid shows ticked is what is saved, in French and in Arabic (right to
// left, the boxes on the other side of their cells).
TEST_F(StudentAbsencesTabTest, ClicksAndTheSpaceBarTickWhatIsSavedInBothDirections) {
    enrol_named(grp, "Alami", "Aya");
    enrol_named(grp, "Bennani", "Omar");
    enrol_named(grp, "Chraibi", "Sara");
    enrol_named(grp, "Daoudi", "Yassine");
    const struct {
        const char* language;
        QDate day;
    } cases[] = {{"fr", kMonday}, {"ar", kMonday.addDays(-7)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        Looks looks(c.language);
        ScriptedPrompts prompts;
        auto ctx = context(kAttendancePermissions);
        Tab tab(ctx);
        tab.resize(1100, 700);
        ui::components::keep_scrollbars_right(&tab);
        tab.refresh();
        tab.show();
        open(tab, grp, c.day);
        ASSERT_EQ(table_of(tab)->rowCount(), 4);
        settle();
        QWidget* grid = table_of(tab)->viewport();
        // Anywhere on the box: near its start, its middle and its end ticks and unticks it, then
        // the middle ticks it for good.
        const auto click_box = [&](int row, int column) {
            const QRect box = drawn_box(table_of(tab), row, column);
            for (const QPoint at : {QPoint(box.left() + 2, box.center().y()), box.center(),
                                    QPoint(box.right() - 2, box.center().y())}) {
                const bool before = ticked(tab, row, column);
                QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, at);
                settle();
                EXPECT_NE(ticked(tab, row, column), before)
                    << "a click at " << at.x() - box.left() << " px into the box of column " << column;
            }
            if (!ticked(tab, row, column))
                QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, box.center());
            settle();
        };
        click_box(0, Tab::COL_ABSENT);
        EXPECT_TRUE(ticked(tab, 0, Tab::COL_ABSENT));
        click_box(0, Tab::COL_JUSTIFIED);
        EXPECT_TRUE(ticked(tab, 0, Tab::COL_JUSTIFIED));
        click_box(1, Tab::COL_LATE);
        EXPECT_TRUE(ticked(tab, 1, Tab::COL_LATE));

        // The keyboard goes on from the box last clicked: down to the third student's absent cell,
        // the space bar; then down and along the line (towards the lines' end, whatever the
        // direction) to the fourth's late cell. The second student's lateness stays.
        EXPECT_EQ(table_of(tab)->currentRow(), 1);
        EXPECT_EQ(table_of(tab)->currentColumn(), Tab::COL_LATE);
        QTest::keyClick(table_of(tab), Qt::Key_Down);
        ASSERT_EQ(table_of(tab)->currentRow(), 2);
        const Qt::Key back = table_of(tab)->isRightToLeft() ? Qt::Key_Right : Qt::Key_Left;
        for (int i = 0; i < 3 && table_of(tab)->currentColumn() != Tab::COL_ABSENT; ++i)
            QTest::keyClick(table_of(tab), back);
        ASSERT_EQ(table_of(tab)->currentColumn(), Tab::COL_ABSENT);
        QTest::keyClick(table_of(tab), Qt::Key_Space);
        EXPECT_TRUE(ticked(tab, 2, Tab::COL_ABSENT));
        EXPECT_TRUE(ticked(tab, 1, Tab::COL_LATE));
        QTest::keyClick(table_of(tab), Qt::Key_Down);
        const Qt::Key along = table_of(tab)->isRightToLeft() ? Qt::Key_Left : Qt::Key_Right;
        for (int i = 0; i < 3 && table_of(tab)->currentColumn() != Tab::COL_LATE; ++i)
            QTest::keyClick(table_of(tab), along);
        ASSERT_EQ(table_of(tab)->currentColumn(), Tab::COL_LATE);
        QTest::keyClick(table_of(tab), Qt::Key_Space);
        EXPECT_TRUE(ticked(tab, 3, Tab::COL_LATE));

        // What the grid shows is what is stored, and shown again after the save.
        std::map<QString, QString> shown;
        for (int r = 0; r < 4; ++r) {
            const QString name = table_of(tab)->item(r, 1)->text();
            shown[name] = ticked(tab, r, Tab::COL_ABSENT)
                              ? (ticked(tab, r, Tab::COL_JUSTIFIED) ? "JUSTIFIE|" : "ABSENT|")
                              : (ticked(tab, r, Tab::COL_LATE) ? "RETARD|" : "PRESENT|");
        }
        const std::map<QString, QString> expected{{"Alami Aya", "JUSTIFIE|"},
                                                  {"Bennani Omar", "RETARD|"},
                                                  {"Chraibi Sara", "ABSENT|"},
                                                  {"Daoudi Yassine", "RETARD|"}};
        EXPECT_EQ(shown, expected);
        button(tab, "Primary")->click();
        ASSERT_TRUE(tab.occurrence());
        EXPECT_EQ(stored(*tab.occurrence()), expected);
        EXPECT_TRUE(ticked(tab, 2, Tab::COL_ABSENT));
        EXPECT_TRUE(ticked(tab, 1, Tab::COL_LATE));
    }
}

TEST_F(StudentAbsencesTabTest, TicksAreCoupledAndClearingTheAbsencesKeepsTheLateOnes) {
    const Id a = enrol_named(grp, "Alami", "Aya");
    const Id b = enrol_named(grp, "Bennani", "Omar");
    const Id c = enrol_named(grp, "Chraibi", "Sara");
    const Id occ = occurrence().id;
    save(occ,
         {{a, {"ABSENT", std::nullopt}}, {b, {"JUSTIFIE", std::nullopt}}, {c, {"RETARD", std::nullopt}}});
    ScriptedPrompts prompts;
    MondayRollCall shown(*this);
    Tab& tab = shown.tab;
    EXPECT_EQ(counters(tab), (QStringList{"3", "0", "1", "2"}));
    EXPECT_FALSE(enabled(tab, 0, Tab::COL_LATE));
    EXPECT_TRUE(enabled(tab, 2, Tab::COL_LATE));
    EXPECT_FALSE(enabled(tab, 2, Tab::COL_JUSTIFIED));

    click(tab, 2, Tab::COL_ABSENT);  // the late student was in fact absent
    EXPECT_FALSE(ticked(tab, 2, Tab::COL_LATE));
    EXPECT_FALSE(enabled(tab, 2, Tab::COL_LATE));
    EXPECT_TRUE(enabled(tab, 2, Tab::COL_JUSTIFIED));
    click(tab, 2, Tab::COL_ABSENT);
    EXPECT_FALSE(enabled(tab, 2, Tab::COL_JUSTIFIED));
    EXPECT_TRUE(enabled(tab, 2, Tab::COL_LATE));
    click(tab, 2, Tab::COL_LATE);

    button(tab, "attendance_clear")->click();
    for (int r : {0, 1}) {
        EXPECT_FALSE(ticked(tab, r, Tab::COL_ABSENT));
        EXPECT_FALSE(ticked(tab, r, Tab::COL_JUSTIFIED));
        EXPECT_FALSE(enabled(tab, r, Tab::COL_JUSTIFIED));
        EXPECT_TRUE(enabled(tab, r, Tab::COL_LATE));
    }
    EXPECT_TRUE(ticked(tab, 2, Tab::COL_LATE));
    EXPECT_EQ(counters(tab), (QStringList{"3", "2", "1", "0"}));
    EXPECT_EQ(stored(occ)["Alami Aya"], QStringLiteral("ABSENT|"));  // nothing written yet
}

TEST_F(StudentAbsencesTabTest, CancelledFutureOrNotPermittedRollCallsAreReadOnly) {
    enrol_named(grp, "Alami", "Aya");
    const Id cancelled = occurrence(kMonday.addDays(-7)).id;
    write([&](db::Session& s) { att::set_occurrence_status(s, full, cancelled, "ANNULEE"); });
    const struct {
        const char* what;
        QDate day;
        std::set<QString> permissions;
        bool cancelled;
    } cases[] = {
        {"cancelled", kMonday.addDays(-7), kAttendancePermissions, true},
        {"future", kNextMonday, kAttendancePermissions, false},
        {"no presences.saisir", kMonday, {"presences.voir", "documents.voir"}, false},
    };
    for (const auto& c : cases) {
        ScriptedPrompts prompts;
        auto ctx = context(c.permissions);
        Tab tab(ctx);
        tab.refresh();
        tab.show();
        open(tab, grp, c.day);
        ASSERT_EQ(table_of(tab)->rowCount(), 1) << c.what;
        EXPECT_EQ(header_of(tab)->text() == i18n::tr("attendance.session_cancelled"), c.cancelled) << c.what;
        EXPECT_FALSE(button(tab, "Primary")->isEnabled()) << c.what;
        EXPECT_FALSE(button(tab, "attendance_clear")->isEnabled()) << c.what;
        for (int col : {Tab::COL_ABSENT, Tab::COL_JUSTIFIED, Tab::COL_LATE})
            EXPECT_FALSE(enabled(tab, 0, col)) << c.what;
        EXPECT_FALSE(remark_open(tab, 0)) << c.what;
        EXPECT_EQ(edit_remark(tab, 0), nullptr) << c.what;
        EXPECT_TRUE(prompts.calls().empty()) << c.what;
    }
    // Opening a future day still created its planned occurrence.
    EXPECT_EQ(read([&](db::Session& s) {
                  return s.scalar<QString>("SELECT statut FROM SEANCES_REALISEES WHERE date_seance = ?",
                                           kNextMonday);
              }).value_or(QString()),
              QStringLiteral("PREVUE"));
}

TEST_F(StudentAbsencesTabTest, ARefusedOccurrenceIsSaidOnceAndLeavesTheSessionChoiceToPickAnother) {
    enrol_named(grp, "Alami", "Aya");
    ScriptedPrompts prompts;
    auto ctx = context({"presences.saisir"});  // may not open a session: "presences.voir" is missing
    Tab tab(ctx);
    tab.refresh();
    open(tab, grp, kMonday);
    EXPECT_EQ(prompts.count(PromptKind::Warn), 1);
    EXPECT_EQ(header_of(tab)->text(), i18n::tr("attendance.students_hint"));
    EXPECT_TRUE(session_list(tab)->isEnabled());
    EXPECT_EQ(session_list(tab)->count(), 1);
    EXPECT_FALSE(button(tab, "Primary")->isEnabled());
    EXPECT_EQ(count_rows("SEANCES_REALISEES"), 0);
}

TEST_F(StudentAbsencesTabTest, AfterAFailedReadTheTableIsEmptyAndSaveStoresNothing) {
    enrol_named(grp, "Alami", "Aya");
    enrol_named(grp, "Bennani", "Omar");
    ScriptedPrompts prompts;
    MondayRollCall shown(*this);
    Tab& tab = shown.tab;
    click(tab, 0, Tab::COL_ABSENT);  // ticked for 14 October, not saved

    hide_table("PRESENCES");
    day_field(tab)->setDate(kMonday.addDays(-7));  // another occurrence, whose roll call cannot be read
    EXPECT_EQ(prompts.count(PromptKind::Critical), 1);
    EXPECT_EQ(table_of(tab)->rowCount(), 0);
    EXPECT_FALSE(tab.occurrence());
    EXPECT_FALSE(button(tab, "Primary")->isEnabled());
    EXPECT_EQ(chip_text(tab, "attendance.chip_students"), QStringLiteral("—"));
    restore_table("PRESENCES");

    tab.save();  // even when reached without the button
    button(tab, "Primary")->click();
    EXPECT_EQ(count_rows("PRESENCES"), 0);
    EXPECT_EQ(prompts.count(PromptKind::Info), 0);
    EXPECT_EQ(
        read([&](db::Session& s) {
            return s.scalar<long long>("SELECT COUNT(*) FROM SEANCES_REALISEES WHERE statut = 'REALISEE'");
        }).value_or(-1),
        0);
}

TEST_F(StudentAbsencesTabTest, PrintingWritesTheStoredSheetAndOpensItOnlyWithTheRight) {
    const Id a = enrol_named(grp, "Alami", "Aya");
    save(occurrence().id, {{a, {"ABSENT", std::nullopt}}});
    ScriptedPrompts prompts;
    auto ctx = context(kAttendancePermissions);
    Tab tab(ctx);
    tab.refresh();
    open(tab, grp, kNextMonday);  // a future roll call is read-only but prints
    EXPECT_TRUE(button(tab, "attendance_print")->isEnabled());
    EXPECT_FALSE(button(tab, "Primary")->isEnabled());
    open(tab, grp, kMonday);
    prompts.answer_file(std::nullopt);
    button(tab, "attendance_print")->click();  // cancelled: nothing written or opened
    ui::components::wait_for_background();     // the document is built off the window's thread
    QTemporaryDir dir;
    const QString path = dir.filePath("feuille.pdf");
    prompts.answer_file(path);
    button(tab, "attendance_print")->click();
    ui::components::wait_for_background();  // the document is built off the window's thread
    ASSERT_EQ(prompts.count(PromptKind::SaveFile), 2);
    EXPECT_EQ(prompts.calls(PromptKind::SaveFile)[0].text,
              QDir(config::data_dir()).filePath(QStringLiteral("exports/feuille_absences.pdf")));
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(prompts.texts(PromptKind::OpenUrl), QStringList{QUrl::fromLocalFile(path).toString()});

    auto without = context({"presences.voir", "presences.saisir"});
    Tab other(without);
    other.refresh();
    open(other, grp, kMonday);
    EXPECT_FALSE(button(other, "attendance_print")->isEnabled());
    EXPECT_TRUE(button(other, "Primary")->isEnabled());
}

}  // namespace
}  // namespace darsova::testing
