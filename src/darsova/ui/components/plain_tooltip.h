#pragma once
// Tooltips that hold names. Qt reads any tooltip text that looks like markup as rich text, so a
// name such as "<b>Ali</b>" or "A & <B>" would be rendered or swallowed: tooltips built from data
// go through plain_tooltip and show exactly their characters, line breaks kept.
#include <QString>

namespace darsova::ui::components {

// The tooltip text that shows `text` literally; the empty text for an empty one (no tooltip).
QString plain_tooltip(const QString& text);

}  // namespace darsova::ui::components
