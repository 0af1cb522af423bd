#pragma once
// The day navigator of the roll-call and teacher-absence tabs (previous-day button, date field,
// next-day button; every change of the date, whatever its source, is handed to on_change once).
#include <QDate>
#include <functional>
#include <utility>

class QDateEdit;
class QWidget;

namespace darsova::ui::attendance {

// Builds the navigator's row inside `parent` (whose style gives the back and forward arrows) and
// returns it with its date field, which starts on today (the program's clock). The arrows follow
// the layout direction, so in Arabic the previous-day button sits at the right with its arrow
// pointing right. Building it calls nothing.
std::pair<QWidget*, QDateEdit*> day_nav(QWidget* parent, std::function<void(const QDate&)> on_change);

}  // namespace darsova::ui::attendance
