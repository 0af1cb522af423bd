// Combo-box and date-field rules for both directions, the arrow image, left-to-right date fields
// and their calendars.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTextCharFormat>
#include <QTimeEdit>

#include "darsova/foundation/clock.h"
#include "darsova/i18n/translation.h"
#include "darsova/ui/components/date_fields.h"
#include "darsova/ui/theme.h"
#include "support/test_database.h"
#include "toolkit_support.h"

namespace {

using namespace darsova;
using namespace darsova::ui;
using namespace darsova::ui::components;

// Language and layout direction belong to the whole application, so they are put back after each
// test. TearDown runs even when an ASSERT has ended the test early.
class ToolkitDateFields : public ::testing::Test {
  protected:
    void TearDown() override {
        i18n::set_language(QStringLiteral("fr"));
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }
    // Arrow images are written to this folder while styles are built. As a member it outlasts the
    // body of the test, so paths placed in a style sheet stay valid throughout.
    darsova::testing::TempDataDir data;
};

TEST_F(ToolkitDateFields, TheArrowIsDrawnOncePerColourInTheDataFolder) {
    const QString path = arrow_png(QStringLiteral("#1F4E79"));
    // The file name holds the colour in lower case without its "#", so "#1F4E79" and "#1f4e79"
    // lead to one file.
    EXPECT_EQ(path, data.path() + QStringLiteral("/fleche_liste_1f4e79.png"));
    // The path goes into a style sheet url, where a backslash would start an escape.
    EXPECT_FALSE(path.contains(u'\\'));
    QImage image(path);
    ASSERT_FALSE(image.isNull());
    // Twice the 12 by 8 pixels at which the style sheet shows it.
    EXPECT_EQ(image.size(), QSize(24, 16));
    // One point inside the arrow has the full colour; the bottom left corner, outside it, is
    // transparent.
    EXPECT_EQ(image.pixelColor(12, 6), QColor(QStringLiteral("#1F4E79")));
    EXPECT_EQ(image.pixelColor(0, 15).alpha(), 0);

    // Same colour in other letters: the same file, reused as it is, not drawn again.
    {
        // Replaces the image by six bytes that are not a picture. The enclosing block closes the
        // file, so the text is on disk before the size is read.
        QFile marker(path);
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
        marker.write("reused");
    }
    EXPECT_EQ(arrow_png(QStringLiteral("#1f4e79")), path);
    // Still the six bytes of "reused": an existing file is taken by its name, without looking at
    // its content.
    EXPECT_EQ(QFileInfo(path).size(), 6);

    QFile::remove(path);
    // Building the styles is enough to draw a missing arrow again; callers need not call arrow_png
    // first.
    combo_styles(false, QStringLiteral("#1F4E79"));
    EXPECT_FALSE(QImage(path).isNull());
}

TEST_F(ToolkitDateFields, TheTwoDirectionsDifferOnlyInTheComboArrowSideAndPadding) {
    // The wide 32px padding stands on the arrow's side, right here and left in the other
    // direction, so that the text does not run under it.
    const QString ltr = combo_styles(false, theme::PRIMARY, theme::SURFACE, theme::BORDER, theme::TEXT);
    const QString rtl = combo_styles(true, theme::PRIMARY, theme::SURFACE, theme::BORDER, theme::TEXT);
    const QString url = arrow_png(theme::PRIMARY);
    EXPECT_TRUE(ltr.startsWith(u'\n'));
    EXPECT_TRUE(ltr.contains(QStringLiteral("QComboBox::down-arrow { image: url(\"") + url +
                             QStringLiteral("\"); width: 12px; height: 8px; }")));
    EXPECT_TRUE(ltr.contains(QStringLiteral("subcontrol-position: center right;")));
    EXPECT_TRUE(rtl.contains(QStringLiteral("subcontrol-position: center left;")));
    EXPECT_TRUE(ltr.contains(QStringLiteral("min-height: 22px; padding-right: 32px; padding-left: 8px; }")));
    EXPECT_TRUE(rtl.contains(QStringLiteral("min-height: 22px; padding-left: 32px; padding-right: 8px; }")));

    const QStringList l = ltr.split(u'\n');
    const QStringList r = rtl.split(u'\n');
    // Both lists are indexed together below, so a difference in length has to stop the test first.
    ASSERT_EQ(l.size(), r.size());
    ASSERT_EQ(l.size(), 11);  // a leading and a trailing line break around nine lines
    for (int i = 0; i < l.size(); ++i) {
        if (i == 1 || i == 2) continue;  // the combo box and its drop-down
        EXPECT_EQ(l[i], r[i]) << i;
    }
    // This rule is among those that are equal in both directions: date fields read left to right
    // in Arabic too, so their wide padding stays on the right.
    EXPECT_EQ(l[7], QStringLiteral("QDateEdit { padding-right: 32px; padding-left: 8px; }"));
    EXPECT_EQ(l[5], QStringLiteral("    selection-color: #1E293B; border: 1px solid #D9E0E8; }"));
}

// The theme frames spin boxes, which leaves Qt drawing neither their buttons nor their arrows: the
// buttons stand where lines end, each with its drawn arrow, the text kept clear of them.
TEST_F(ToolkitDateFields, SpinBoxesGetTheirButtonsAndArrowsWhereLinesEnd) {
    const QString ltr = spin_styles(false, theme::PRIMARY, theme::BORDER);
    const QString rtl = spin_styles(true, theme::PRIMARY, theme::BORDER);
    EXPECT_TRUE(ltr.contains(QStringLiteral("subcontrol-position: top right;")));
    EXPECT_TRUE(ltr.contains(QStringLiteral("QSpinBox, QDoubleSpinBox { padding-right: 22px; }")));
    EXPECT_TRUE(rtl.contains(QStringLiteral("subcontrol-position: bottom left;")));
    EXPECT_TRUE(rtl.contains(QStringLiteral("QSpinBox, QDoubleSpinBox { padding-left: 22px; }")));
    // Both arrow images must be named in the styles and exist on disk, since Qt draws no arrow of
    // its own here.
    for (const bool up : {true, false}) {
        const QString path = arrow_png(theme::PRIMARY, up);
        EXPECT_TRUE(ltr.contains(QStringLiteral("image: url(\"") + path + QStringLiteral("\")"))) << up;
        EXPECT_FALSE(QImage(path).isNull()) << up;
    }
    // The arrow's direction is part of the file name. Otherwise the upward arrow would be found as
    // an existing file and reused for the downward one.
    EXPECT_NE(arrow_png(theme::PRIMARY, true), arrow_png(theme::PRIMARY));
}

TEST_F(ToolkitDateFields, ADateFieldReadsLeftToRightAndStartsWhereTheLineStarts) {
    struct Case {
        const char* lang;
        Qt::LayoutDirection app;
        Qt::Alignment side;
        QLocale locale;
        Qt::LayoutDirection calendar;
    };
    const Case cases[] = {
        {"fr", Qt::LeftToRight, Qt::AlignLeft, QLocale(QLocale::French, QLocale::France), Qt::LeftToRight},
        {"ar", Qt::RightToLeft, Qt::AlignRight, QLocale(QLocale::Arabic, QLocale::Morocco), Qt::RightToLeft},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        // Text language and application direction are separate settings, so each case sets both.
        i18n::set_language(QString::fromLatin1(c.lang));
        QApplication::setLayoutDirection(c.app);
        QDateEdit field;
        // The popup is switched on before ltr_date, which sets up a calendar only if the field
        // already has one.
        field.setCalendarPopup(true);
        // The same pointer comes back, so a field can be prepared inside a larger expression.
        EXPECT_EQ(ltr_date(&field), &field);
        EXPECT_EQ(field.layoutDirection(), Qt::LeftToRight);
        EXPECT_EQ(field.displayFormat(), QStringLiteral("dd/MM/yyyy"));
        // AlignAbsolute stops Qt from swapping left and right by layout direction. The Arabic
        // field reads left to right but must still sit at the right, where its line starts.
        EXPECT_EQ(field.alignment(), c.side | Qt::AlignAbsolute | Qt::AlignVCenter);
        QCalendarWidget* cal = field.calendarWidget();
        EXPECT_EQ(cal->locale(), c.locale);
        // Unlike the field, the calendar does follow the direction of the language.
        EXPECT_EQ(cal->layoutDirection(), c.calendar);
        EXPECT_EQ(cal->firstDayOfWeek(), Qt::Monday);
        EXPECT_EQ(calendar_locale(), c.locale);
    }
}

TEST_F(ToolkitDateFields, ATimeFieldGetsNoCalendar) {
    QTimeEdit field;
    ltr_date(&field, QStringLiteral("HH:mm"));
    EXPECT_EQ(field.displayFormat(), QStringLiteral("HH:mm"));
    EXPECT_EQ(field.layoutDirection(), Qt::LeftToRight);
    // No popup was asked for, so ltr_date must not create a calendar as a side effect.
    EXPECT_EQ(field.calendarWidget(), nullptr);

    QDateEdit later;
    ltr_date(&later);
    later.setCalendarPopup(true);  // switched on afterwards: the platform's default calendar
    // The Saturday colour tells the two calendars apart: Qt marks weekends in a red of its own,
    // not in the theme's DANGER.
    EXPECT_NE(later.calendarWidget()->weekdayTextFormat(Qt::Saturday).foreground().color(),
              QColor(QString::fromLatin1(theme::DANGER)));
}

TEST_F(ToolkitDateFields, TheCalendarMarksWeekendsAndToday) {
    // Fixes today at 12 March 2025 and must come before setup_calendar, which marks the day the
    // clock gives at that moment.
    clock::FixedClock at(QDateTime(QDate(2025, 3, 12), QTime(9, 0)));
    QCalendarWidget cal;
    setup_calendar(&cal);
    setup_calendar(&cal);  // twice is the same as once
    EXPECT_EQ(cal.weekdayTextFormat(Qt::Saturday).foreground().color(),
              QColor(QString::fromLatin1(theme::DANGER)));
    EXPECT_EQ(cal.weekdayTextFormat(Qt::Sunday).foreground().color(),
              QColor(QString::fromLatin1(theme::DANGER)));
    // Today's look is attached to this one date, whereas the weekend colours belong to the
    // weekday. 12 March 2025 is a Wednesday, so the two do not overlap.
    const QTextCharFormat today = cal.dateTextFormat(QDate(2025, 3, 12));
    EXPECT_EQ(today.fontWeight(), QFont::Bold);
    EXPECT_EQ(today.foreground().color(), QColor(QString::fromLatin1(theme::PRIMARY)));
    EXPECT_EQ(today.background().color(), QColor(QString::fromLatin1(theme::SELECTION)));
    EXPECT_EQ(cal.verticalHeaderFormat(), QCalendarWidget::NoVerticalHeader);
    EXPECT_EQ(cal.horizontalHeaderFormat(), QCalendarWidget::ShortDayNames);
    EXPECT_FALSE(cal.isGridVisible());
    EXPECT_EQ(cal.minimumSize(), QSize(300, 250));
}

}  // namespace
