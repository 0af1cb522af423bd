#pragma once
// The text of an audit entry's stored details as the student file's history shows it.
#include <QString>

namespace darsova::ui::students {

// A JSON object's members as "key: value" joined by ", ", each value shown as the program shows it
// elsewhere: yes or no in words, the dash for none or an empty text, a date, a moment or an amount
// in its display form, a change ({"avant", "apres"}) as its two values, other nested objects and
// lists between parentheses. An empty text stays empty; anything that is not a JSON object is shown
// as stored.
QString history_details(const QString& raw);

}  // namespace darsova::ui::students
