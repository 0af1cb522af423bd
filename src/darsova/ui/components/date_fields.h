#pragma once
// Combo boxes and date fields that look and read the same in French and in Arabic: the combo-box
// and date-field style rules for one direction (with the arrow image drawn once per colour into the
// data folder), date and time fields that read left to right in both languages, and localised
// calendar pop-ups.
#include <QLocale>
#include <QString>

#include "darsova/foundation/date_text.h"

class QCalendarWidget;
class QDate;
class QDateEdit;
class QDateTimeEdit;
class QWidget;

namespace darsova::ui::components {

// Draws the 24 x 16 down-arrow image of this colour into the data folder unless it is already
// there ("fleche_liste_<hex digits in lower case>.png", "fleche_haut_..." for the up arrow);
// returns its path with forward slashes.
QString arrow_png(const QString& color, bool up = false);

// The style-sheet fragment appended to the theme's sheet for one text direction: the combo-box
// arrow on the side where lines end, text kept clear of it, explicit colours for the open list;
// date fields always have the arrow on the right (they are left to right).
QString combo_styles(bool rtl, const QString& arrow = QStringLiteral("#1F4E79"),
                     const QString& bg = QStringLiteral("#FFFFFF"),
                     const QString& border = QStringLiteral("#D5DBE3"),
                     const QString& text = QStringLiteral("#1C2833"),
                     const QString& selection = QStringLiteral("#D6EAF8"));

// The style-sheet fragment of the spin boxes for one text direction: their up and down buttons, each
// with its arrow, on the side where lines end, the text kept clear of them. (The theme's frame of
// a spin box leaves Qt drawing neither its buttons nor its arrows.)
QString spin_styles(bool rtl, const QString& arrow = QStringLiteral("#1F4E79"),
                    const QString& border = QStringLiteral("#D5DBE3"));

// Makes the field left to right with the display format, aligned at the start of the line of the
// application's direction, and wide enough for the whole date; sets up its calendar pop-up when
// the pop-up is already switched on.
QDateTimeEdit* ltr_date_field(QDateTimeEdit* field, const QString& fmt);
template <class Field>
Field* ltr_date(Field* field, const QString& fmt = date_format()) {
    ltr_date_field(field, fmt);
    return field;
}

// A date field on `date` that reads dd/MM/yyyy left to right in both languages, with a calendar
// pop-up. The pop-up is built, and localised as every calendar of the program, the first time the
// field is clicked or typed into: a page holding date fields costs no calendar until one is used.
QDateEdit* popup_date(const QDate& date, QWidget* parent = nullptr);

// Arabic (Morocco) while the language is right to left, French (France) otherwise.
QLocale calendar_locale();
// Locale and direction of the current language, Monday first, no week numbers, short day names,
// no grid, weekends in the danger colour and today in bold primary on the selection colour.
void setup_calendar(QCalendarWidget* cal);

}  // namespace darsova::ui::components
