// The blankable date field: what it reads as a date, typing in either language, Tab leaving it,
// and where its calendar opens.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

#include "darsova/i18n/translation.h"
#include "darsova/ui/components/date_field.h"
#include "darsova/ui/components/form_state.h"
#include "toolkit_support.h"

namespace {

using namespace darsova;
using darsova::ui::components::DateField;
using darsova::ui::components::parse_typed_date;

// Sends one key press for each character, with no key code, so the receiving widget has just the
// text to go by. Events go straight to the widget, so it needs neither focus nor a shown window.
void type(QWidget* w, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

// The counterpart for keys that act by their code and carry no text, such as Tab.
void press(QWidget* w, Qt::Key key) {
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Eight bare digits split into day, month and year, so "14032012" is 14 March 2012, while seven
// are refused as ambiguous. With separators the day and month may have one digit, but the year
// needs four. Spaces and direction marks around the date are ignored, Arabic-Indic digits count as
// digits, and the day must exist: 29 February passes in 2012 and fails in 2013.
TEST(ToolkitDateField, ReadsTheDatesPeopleTypeAndNothingElse) {
    struct Case {
        QString text;
        QDate expected;  // null: not a date
    };
    const Case cases[] = {
        {"14032012", QDate(2012, 3, 14)},
        {"14/03/2012", QDate(2012, 3, 14)},
        {"4-3-2012", QDate(2012, 3, 4)},
        {" 14.03.2012 ", QDate(2012, 3, 14)},
        {QString::fromUtf8("١٤/٠٣/٢٠١٢"), QDate(2012, 3, 14)},
        {QString::fromUtf8("\u200E14/03/2012\u200E"), QDate(2012, 3, 14)},
        {"29/02/2012", QDate(2012, 2, 29)},
        {"29/02/2013", QDate()},
        {"31/04/2012", QDate()},
        {"14/13/2012", QDate()},
        {"14/03/12", QDate()},
        {"1403201", QDate()},
        {QString::fromUtf8("7/3/𝟗235"), QDate()},  // a digit outside the basic plane is no digit here
        {"14/03/2012x", QDate()},
        {"", QDate()},
    };
    for (const auto& c : cases) {
        const auto got = parse_typed_date(c.text);
        // A missing result becomes a null QDate, so one comparison serves both readable and
        // refused texts.
        EXPECT_EQ(got.value_or(QDate()), c.expected) << c.text.toStdString();
    }
}

TEST(ToolkitDateField, ABlankDateIsTypedInEitherLanguage) {
    for (const char* language : {"fr", "ar"}) {
        i18n::set_language(QString::fromLatin1(language));
        // Window and field are built after the language is set, so each pass starts with a blank
        // field made under that language.
        QWidget window;
        window.setLayoutDirection(i18n::is_rtl() ? Qt::RightToLeft : Qt::LeftToRight);
        auto* layout = new QVBoxLayout(&window);
        auto* field = new DateField;
        layout->addWidget(field);
        EXPECT_TRUE(field->blank());
        EXPECT_FALSE(field->date().has_value());
        type(field->editor(), QStringLiteral("14032012"));
        EXPECT_EQ(field->date().value_or(QDate()), QDate(2012, 3, 14)) << language;
        // Blanks the field so that the second typing does not add to the first date.
        field->set_date(std::nullopt);
        type(field->editor(), QStringLiteral("14/03/2012"));
        EXPECT_EQ(field->date().value_or(QDate()), QDate(2012, 3, 14)) << language;
        // The editor keeps its left-to-right direction even inside the right-to-left window of the
        // Arabic pass.
        EXPECT_EQ(field->editor()->layoutDirection(), Qt::LeftToRight);
    }
    // There is no fixture here to put the language back for the tests that follow.
    i18n::set_language(QStringLiteral("fr"));
}

TEST(ToolkitDateField, AnUnreadableTextIsNotADateAndIsKeptAsTyped) {
    DateField field;
    type(field.editor(), QStringLiteral("31/02/2012"));
    // An unreadable text and a blank field both give no date. acceptable() and the kept text are
    // what let a form tell a typing mistake from an empty entry.
    EXPECT_FALSE(field.acceptable());
    EXPECT_FALSE(field.date().has_value());
    EXPECT_EQ(field.editor()->text(), QStringLiteral("31/02/2012"));
    field.set_range(QDate(2000, 1, 1), QDate(2010, 12, 31));
    // The range also binds dates set by code: 2012 lies after the end of 2010, so the field takes
    // no date.
    field.set_date(QDate(2012, 3, 14));
    EXPECT_FALSE(field.date().has_value()) << "outside the range";
}

TEST(ToolkitDateField, TabLeavesTheField) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new DateField;
    auto* next = new QLineEdit;
    layout->addWidget(field);
    layout->addWidget(next);
    window.show();
    // Keyboard focus goes to widgets of the active window, so the window is activated before
    // setFocus, and the events are processed before focus is checked.
    QApplication::setActiveWindow(&window);
    field->setFocus();
    QApplication::processEvents();
    // Focus given to the field must reach its inner editor. The test stops here otherwise, as the
    // Tab below would prove nothing.
    ASSERT_TRUE(field->editor()->hasFocus());
    // The date is left unfinished on purpose: Tab must move on from a half-typed text too.
    type(field->editor(), QStringLiteral("14"));
    press(field->editor(), Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_TRUE(next->hasFocus());
}

TEST(ToolkitDateField, TheCalendarOfABlankFieldOpensNearTheChosenDate) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new DateField;
    layout->addWidget(field);
    window.show();
    // This is just a hint for where the calendar opens; it does not fill the field.
    field->set_open_near(QDate(2016, 9, 1));
    field->open_calendar();
    ASSERT_NE(field->calendar(), nullptr);
    EXPECT_EQ(field->calendar()->yearShown(), 2016);
    EXPECT_EQ(field->calendar()->monthShown(), 9);
    // Emitting the signal stands for a click on a day, which the field takes as its date.
    emit field->calendar()->clicked(QDate(2016, 9, 12));
    EXPECT_EQ(field->date().value_or(QDate()), QDate(2016, 9, 12));

    field->set_date(QDate(2011, 2, 3));
    // The hint of September 2016 is still set, but the field's own date comes first.
    field->open_calendar();
    EXPECT_EQ(field->calendar()->yearShown(), 2011) << "a filled field opens at its date";
    EXPECT_EQ(field->calendar()->monthShown(), 2);
}

TEST(ToolkitDateField, AFormSendsTheDateOnlyWhenTheUserChangedIt) {
    DateField field;
    field.set_date(QDate(2012, 3, 14));
    ui::components::FormState state;
    // Records the field's present value as the starting point that changed() compares with.
    state.loaded({&field});
    EXPECT_FALSE(state.changed(&field));
    // Emptying a filled field counts as a change, so a user can remove a stored date.
    field.set_date(std::nullopt);
    EXPECT_TRUE(state.changed(&field));
}

}  // namespace

namespace {

TEST(ToolkitDateField, AFormsSpareHeightIsNotGivenToTheDate) {
    QWidget window;
    auto* form = new QFormLayout(&window);
    auto* field = new darsova::ui::components::DateField;
    form->addRow(QStringLiteral("Date"), field);
    form->addRow(QStringLiteral("Nom"), new QLineEdit);
    // Far taller than two rows need, so the layout has spare height to hand out, and the date
    // field must take none of it.
    window.resize(500, 600);
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(field->height(), field->sizeHint().height());
}

}  // namespace
