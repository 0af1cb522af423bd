#pragma once
// The display language of the whole process: the translation catalogue, the number locale of the
// input widgets, the layout direction and the direction-dependent style-sheet rules. The centre's
// choice is the setting "app.langue".
#include <QString>

class QApplication;

namespace darsova::ui {

// The stored "app.langue", read in a write transaction of its own; "fr" when the row is missing
// or empty. The code is not checked: apply_language copes with any.
QString saved_language();

// Qt's own texts (the file and print dialogs, the standard buttons) in `lang`: the translator
// qtbase_<lang> from Qt's translations folder replaces the one installed before; without that
// file (the system's Qt translations are not installed) Qt speaks English.
void load_qt_translations(QApplication& app, const QString& lang);

// Makes lang the current language ("fr" for anything but "fr" and "ar"), loads Qt's own texts in
// it, sets Qt's default locale to the C locale (a point as decimal separator in every language),
// the layout direction, and replaces the style sheet by the theme's sheet followed by the
// combo-box rules of that direction.
void apply_language(QApplication& app, const QString& lang);

}  // namespace darsova::ui
