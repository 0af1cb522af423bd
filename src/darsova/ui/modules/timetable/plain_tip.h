#pragma once
// A tool tip that shows its text exactly as typed. Qt takes a tip that looks like markup for rich
// text, so a name such as "<b>A</b>" would lose its tags; the text is escaped and its line breaks
// and spaces kept.
#include <QString>

namespace darsova::ui::timetable {

QString plain_tip(const QString& text);

}  // namespace darsova::ui::timetable
