// What the attendance tabs share: the day navigator and the date fields, the tick-box and text cells,
// the grid and its column fitting, the width of the long lists and the counter chip, in both text
// directions.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <vector>

#include "darsova/foundation/clock.h"
#include "darsova/i18n/translation.h"
#include "darsova/ui/components/date_fields.h"
#include "darsova/ui/language.h"
#include "darsova/ui/modules/attendance/attendance_cells.h"
#include "darsova/ui/modules/attendance/day_nav.h"
#include "darsova/ui/modules/attendance/list_combo.h"
#include "darsova/ui/modules/attendance/stat_chip.h"
#include "darsova/ui/theme.h"
#include "support/screens/app_language.h"
#include "support/screens/named_child.h"
#include "support/screens/screen_app.h"

namespace darsova::testing {
namespace {

using namespace ui::attendance;

// The interface in Arabic for the life of the object, French again afterwards.
struct Arabic {
    // The language belongs to the whole application, so a widget has to be built while this object
    // lives to come out in Arabic. The destructor goes back to French whatever was set before, so
    // code after the scope can't count on finding another language restored.
    Arabic() { ui::apply_language(*qApp, QStringLiteral("ar")); }
    ~Arabic() { ui::apply_language(*qApp, QStringLiteral("fr")); }
};

// Keeps a navigator together with the dates it reports. The callback holds this object's address,
// so a Nav must stay where it was built, neither copied nor moved.
struct Nav {
    QWidget owner;
    // Reported dates in the order they came. The tests compare the whole list, so an extra or a
    // missing call fails as surely as a wrong date.
    std::vector<QDate> calls;
    QWidget* row = nullptr;
    QDateEdit* day = nullptr;
    Nav() {
        auto made = day_nav(&owner, [this](const QDate& d) { calls.push_back(d); });
        row = made.first;
        day = made.second;
    }
    // The row goes while owner and calls still exist, because members are destroyed after this
    // body. If owner is its parent, Qt takes the row off the parent's list first, so it is not
    // deleted twice.
    ~Nav() { delete row; }
    QPushButton* button(const char* name) const { return row->findChild<QPushButton*>(name); }
};

TEST(DayNavigator, StepsOneCalendarDayAcrossMonthAndYearEnds) {
    // 2024 is a leap year and 2023 is not: the day before 1 March 2024 is 29 February, while the
    // day after 28 February 2023 is already 1 March.
    const struct {
        QDate from;
        const char* button;
        QDate expected;
    } cases[] = {
        {QDate(2024, 3, 1), "day_previous", QDate(2024, 2, 29)},
        {QDate(2025, 1, 1), "day_previous", QDate(2024, 12, 31)},
        {QDate(2024, 12, 31), "day_next", QDate(2025, 1, 1)},
        {QDate(2023, 2, 28), "day_next", QDate(2023, 3, 1)},
    };
    for (const auto& c : cases) {
        Nav nav;
        nav.day->setDate(c.from);
        // Setting the start date is itself a change and is reported, so the list is emptied here
        // to leave the click's call alone in it.
        nav.calls.clear();
        nav.button(c.button)->click();
        EXPECT_EQ(nav.day->date(), c.expected) << c.from.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(nav.calls, std::vector<QDate>{c.expected});
    }
}

TEST(DayNavigator, StartsOnTodayCallsNothingWhenBuiltAndOnceForEveryChange) {
    // The clock must be fixed before the navigator is built, since the field takes its first date
    // then. The real date would make the next check depend on the day the test runs.
    clock::FixedClock fixed(clock::wall(QDate(2024, 10, 7), QTime(9, 0)));
    Nav nav;
    EXPECT_EQ(nav.day->date(), QDate(2024, 10, 7));
    EXPECT_TRUE(nav.calls.empty());
    EXPECT_EQ(nav.day->displayFormat(), QStringLiteral("dd/MM/yyyy"));
    EXPECT_TRUE(nav.day->calendarPopup());
    nav.day->setDate(QDate(2024, 11, 20));  // typed or picked in the calendar
    nav.button("day_next")->click();
    nav.button("day_previous")->click();
    // Three changes give three calls: 20 November set, 21 after next, 20 again after previous. A
    // date seen before is still reported when the field comes back to it.
    EXPECT_EQ(nav.calls, (std::vector<QDate>{QDate(2024, 11, 20), QDate(2024, 11, 21), QDate(2024, 11, 20)}));
    EXPECT_FALSE(nav.button("day_next")->toolTip().isEmpty());
    // The button has an icon and no text, so its tooltip is what names it.
    EXPECT_TRUE(nav.button("day_next")->text().isEmpty());
}

TEST(DayNavigator, InArabicThePreviousDayIsTheRightmostButtonAndTheDateStaysLeftToRight) {
    Arabic arabic;
    QWidget window;
    // The window gets its direction by hand; the row, once in its layout, inherits it. The date
    // field must hold its own left-to-right direction against that.
    window.setLayoutDirection(Qt::RightToLeft);
    auto [row, day] = day_nav(&window, [](const QDate&) {});
    auto* layout = new QHBoxLayout(&window);
    layout->addWidget(row);
    window.resize(400, 40);
    // Positions are settled when the window is shown and its layout runs; read earlier, the x
    // values below would mean nothing.
    window.show();
    auto* previous = row->findChild<QPushButton*>("day_previous");
    auto* next = row->findChild<QPushButton*>("day_next");
    // Both positions are brought into the window's coordinates, so the comparison holds even if
    // the widgets do not share a parent.
    EXPECT_GT(previous->mapTo(&window, QPoint()).x(), day->mapTo(&window, QPoint()).x());
    EXPECT_LT(next->mapTo(&window, QPoint()).x(), day->mapTo(&window, QPoint()).x());
    EXPECT_EQ(day->layoutDirection(), Qt::LeftToRight);
    // The style's back arrow follows the direction: in Arabic it is the forward arrow of French.
    const QImage back = previous->icon().pixmap(16, 16).toImage();
    // Icons have no equality of their own, so both are drawn at 16 by 16 and their pixels
    // compared.
    const QImage french_forward =
        QApplication::style()->standardIcon(QStyle::SP_ArrowRight).pixmap(16, 16).toImage();
    EXPECT_EQ(back, french_forward);
}

// A tab holding date fields costs no calendar until one is used; the calendar then reads as every
// calendar of the program, in either language.
TEST(DateField, BuildsItsCalendarOnFirstUseLocalisedAsTheProgramsCalendars) {
    const struct {
        const char* lang;
        QLocale::Language locale;
        Qt::LayoutDirection direction;
    } cases[] = {{"fr", QLocale::French, Qt::LeftToRight}, {"ar", QLocale::Arabic, Qt::RightToLeft}};
    for (const auto& c : cases) {
        const AppLanguage speaking(QString::fromLatin1(c.lang));
        QWidget owner;
        QDateEdit* field = ui::components::popup_date(QDate(2024, 10, 7), &owner);
        EXPECT_EQ(field->date(), QDate(2024, 10, 7)) << c.lang;
        EXPECT_EQ(field->displayFormat(), QStringLiteral("dd/MM/yyyy")) << c.lang;
        EXPECT_EQ(field->layoutDirection(), Qt::LeftToRight) << c.lang;
        EXPECT_TRUE(field->calendarPopup()) << c.lang;
        // This has to come before calendarWidget() is called, because that call creates the
        // calendar if there is none yet and would hide an early build.
        EXPECT_TRUE(owner.findChildren<QCalendarWidget*>().isEmpty()) << c.lang;

        owner.show();
        // The press goes straight to the field, as a user's click would, with its centre given
        // both in the field's own coordinates and on the screen.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(field->rect().center()),
                          field->mapToGlobal(QPointF(field->rect().center())), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(field, &press);
        const auto* calendar = field->calendarWidget();
        ASSERT_NE(calendar, nullptr) << c.lang;
        EXPECT_EQ(calendar->firstDayOfWeek(), Qt::Monday) << c.lang;
        EXPECT_EQ(calendar->locale().language(), c.locale) << c.lang;
        // The calendar follows the language, right to left in Arabic, while the field around it
        // stays left to right in both cases.
        EXPECT_EQ(calendar->layoutDirection(), c.direction) << c.lang;
        EXPECT_EQ(calendar->verticalHeaderFormat(), QCalendarWidget::NoVerticalHeader) << c.lang;
        // An open popup would outlive this case and still be the active one in the next.
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    }
}

// Columns fitted on their longest entries get the widths that sizing over every row gives.
TEST(Cells, FittedColumnsAreAsWideAsTheirContentsAndTitles) {
    ui::apply_language(*qApp, QStringLiteral("fr"));  // the program's style sheet
    std::unique_ptr<QTableWidget> table(check_table({"Code", "Un titre de colonne plus long que tout", "C"}));
    table->setRowCount(300);
    // The three columns are decided differently: codes of equal length from EN-0000 to EN-0299, a
    // title longer than its cells, and a single long cell at row 5 among short ones. Measuring the
    // first or the last rows alone would miss the third.
    for (int r = 0; r < 300; ++r) {
        table->setItem(r, 0, text_item(QStringLiteral("EN-%1").arg(r, 4, 10, QLatin1Char('0'))));
        table->setItem(r, 1, text_item(r == 217 ? QStringLiteral("Bennani") : QStringLiteral("X")));
        table->setItem(r, 2,
                       text_item(r == 5 ? QStringLiteral("Mathématiques, Physique, SVT, Français")
                                        : QStringLiteral("Math")));
    }
    table->show();
    std::unique_ptr<QTableWidget> reference(
        check_table({"Code", "Un titre de colonne plus long que tout", "C"}));
    reference->setRowCount(300);
    // An item can belong to one table at a time, so the reference gets clones.
    for (int r = 0; r < 300; ++r)
        for (int column = 0; column < 3; ++column)
            reference->setItem(r, column, table->item(r, column)->clone());
    // Both tables are shown before they are measured, so the style sheet's fonts and margins count
    // in both.
    reference->show();

    fit_columns(table.get(), {0, 1, 2});
    for (int column = 0; column < 3; ++column) {
        // Interactive leaves the fitted width in place and lets the user drag it; a
        // resize-to-contents mode would have Qt work the width out again by itself.
        EXPECT_EQ(table->horizontalHeader()->sectionResizeMode(column), QHeaderView::Interactive) << column;
        // The expected width is the larger of the cells' and the title's needs. The cast is needed
        // because QTableView makes sizeHintForColumn protected, while its base class has it
        // public.
        const int contents =
            std::max(static_cast<const QAbstractItemView*>(reference.get())->sizeHintForColumn(column),
                     reference->horizontalHeader()->sectionSizeHint(column));
        EXPECT_EQ(table->columnWidth(column), contents) << column;
    }
    EXPECT_GT(table->columnWidth(2), table->columnWidth(0));  // the one long entry among 300 counts
}

// A list of hundreds of entries is as wide as sizing over every entry makes it, and never narrower
// than its floor.
TEST(LongLists, AListIsAsWideAsItsWidestEntryNeedsAndNoNarrowerThanItsFloor) {
    ui::apply_language(*qApp, QStringLiteral("fr"));
    const QString widest = QStringLiteral("Groupe E – 1BAC – Sciences de la vie et de la terre – MOUSSAOUI");
    // The two cases are for the two sides of the rule: a long entry that asks for its own width,
    // and short ones for which the floor of 220 is there.
    const struct {
        const char* what;
        std::vector<QString> entries;
        int floor;
    } cases[] = {
        {"long entry", {QStringLiteral("Groupe A"), widest, QStringLiteral("Groupe B – 2AC")}, 220},
        {"short entries", {QStringLiteral("A"), QStringLiteral("B")}, 220},
    };
    for (const auto& c : cases) {
        QWidget owner;
        auto* combo = new QComboBox(&owner);
        auto* reference = new QComboBox(&owner);
        // With this policy the reference's size hint comes from its full list of entries, which
        // makes it the measure for the quicker method.
        reference->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        measure_by_longest(combo);
        for (int i = 0; i < 300; ++i)
            for (auto* box : {combo, reference}) box->addItem(QStringLiteral("Groupe %1").arg(i));
        for (const QString& text : c.entries)
            for (auto* box : {combo, reference}) box->addItem(text);
        // Called once the last entry is in, since entries added later could be wider than the
        // width set here.
        size_to_entries(combo, c.floor);
        EXPECT_GE(combo->minimumWidth(), c.floor) << c.what;
        EXPECT_GE(combo->minimumWidth(), reference->sizeHint().width()) << c.what;
        // With the two checks above, this pins the width to the larger of floor and reference: a
        // reference of 180 must give 220, one of 400 must give 400. A list that is merely wide
        // enough does not pass.
        EXPECT_LE(combo->minimumWidth(), std::max(c.floor, reference->sizeHint().width())) << c.what;
    }
}

TEST(Cells, TickBoxCellsFollowTheirFlagsAndTextCellsCannotBeTicked) {
    const struct {
        bool checked, enabled;
        Qt::ItemFlags flags;
    } cases[] = {
        {true, false, Qt::ItemIsUserCheckable},
        {false, true, Qt::ItemIsUserCheckable | Qt::ItemIsEnabled},
    };
    for (const auto& c : cases) {
        std::unique_ptr<QTableWidgetItem> item(check_item(c.checked, c.enabled));
        // Flags are compared whole, so a tick cell that became selectable or editable would fail
        // too. A disabled tick stays checkable: its box is still drawn, but the user can't change
        // it.
        EXPECT_EQ(item->flags(), c.flags);
        EXPECT_EQ(item->checkState(), c.checked ? Qt::Checked : Qt::Unchecked);
        EXPECT_TRUE(item->text().isEmpty());
    }
    std::unique_ptr<QTableWidgetItem> text(text_item(QStringLiteral("EL-1")));
    EXPECT_EQ(text->flags(), Qt::ItemIsEnabled);
    EXPECT_EQ(text->textAlignment(), int(Qt::AlignCenter));
    // An invalid check state means no box at all; Unchecked would draw an empty one.
    EXPECT_FALSE(text->data(Qt::CheckStateRole).isValid());
}

TEST(Cells, TheGridSelectsNothingEditsNothingAndTicksWithTheSpaceBar) {
    std::unique_ptr<QTableWidget> table(check_table({"A", "B"}));
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_EQ(table->horizontalHeaderItem(1)->text(), QStringLiteral("B"));
    EXPECT_FALSE(table->verticalHeader()->isVisible());
    EXPECT_EQ(table->verticalHeader()->defaultSectionSize(), 36);
    EXPECT_EQ(table->selectionMode(), QAbstractItemView::NoSelection);
    EXPECT_EQ(table->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_TRUE(table->horizontalHeader()->stretchLastSection());
    EXPECT_EQ(table->minimumHeight(), 150);

    table->setRowCount(2);
    table->setItem(0, 0, text_item("x"));
    table->setItem(0, 1, check_item(false, true));
    table->setItem(1, 1, check_item(false, false));
    table->show();
    // A key press acts on the current cell, and a grid that selects nothing still has one.
    table->setCurrentCell(0, 1);
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(table.get(), &space);
    // The tick toggles although editing is off, because the view offers the key to the cell's
    // delegate before it looks at the edit triggers.
    EXPECT_EQ(table->item(0, 1)->checkState(), Qt::Checked);
    EXPECT_TRUE(table->selectedItems().isEmpty());
    // A disabled tick cannot be toggled from the keyboard either.
    table->setCurrentCell(1, 1);
    QApplication::sendEvent(table.get(), &space);
    EXPECT_EQ(table->item(1, 1)->checkState(), Qt::Unchecked);
}

TEST(Chip, ShowsADashUntilSetThenTheValueAsItIs) {
    StatChip chip(QStringLiteral("Élèves"), QString::fromLatin1(ui::theme::ACCENT));
    const auto labels = chip.findChildren<QLabel*>();
    // Children come in the order they were added, so this also fixes the value above or before its
    // caption.
    ASSERT_EQ(labels.size(), 2);
    const QLabel* value = child<QLabel>(chip, "ChipValue");
    EXPECT_EQ(labels[0], value);
    EXPECT_EQ(labels[0]->objectName(), QStringLiteral("ChipValue"));
    EXPECT_EQ(labels[1]->objectName(), QStringLiteral("KpiLabel"));
    EXPECT_TRUE(labels[1]->wordWrap());
    EXPECT_EQ(value->text(), QStringLiteral("—"));
    EXPECT_TRUE(value->styleSheet().contains(QLatin1String(ui::theme::ACCENT)));
    chip.set(0);
    // Zero is a result and must read as 0, not as the dash of a chip that has not been set.
    EXPECT_EQ(value->text(), QStringLiteral("0"));
    chip.set(QStringLiteral("—"));
    EXPECT_EQ(value->text(), QStringLiteral("—"));
}

TEST(Chip, TheAccentBarIsOnTheEdgeWhereReadingStarts) {
    StatChip french(QString(), QString::fromLatin1(ui::theme::DANGER));
    EXPECT_TRUE(french.styleSheet().contains(QLatin1String("border-left: 4px")));
    // Placed between the two chips on purpose: the edge is written into the style sheet when a
    // chip is built, so the first must exist before the language changes. The first check counts
    // on a left-to-right language being current when the test starts.
    Arabic arabic;
    StatChip chip(QString(), QString::fromLatin1(ui::theme::DANGER));
    EXPECT_TRUE(chip.styleSheet().contains(QLatin1String("border-right: 4px")));
}

}  // namespace
}  // namespace darsova::testing
