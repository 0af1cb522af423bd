#pragma once
// The display text of a status code of the student screens (a student's, a registration's, a
// payment's): the translation of "status." followed by the code; the key itself for a code that
// the catalogue does not know.
#include <QString>

namespace darsova::ui::students {

QString status_label(const QString& code);

}  // namespace darsova::ui::students
