#pragma once
// The day navigator of the roll-call and teacher-absence tabs: previous-day button, date field,
// next-day button. Every change of the date, whatever its source, is handed to on_change once.
#include <QDate>
#include <functional>
#include <utility>

class QDateEdit;
class QWidget;

namespace darsova::ui::attendance {

// Returns the navigator's row (without parent) and its date field, which starts on today (the
// program's clock) and reads dd/MM/yyyy left to right in both languages. `owner` gives the style
// whose back and forward arrows the buttons show; they follow the layout direction, so in Arabic
// the previous-day button sits at the right with its arrow pointing right. Building it calls
// nothing.
std::pair<QWidget*, QDateEdit*> day_nav(QWidget* owner, std::function<void(const QDate&)> on_change);

}  // namespace darsova::ui::attendance
