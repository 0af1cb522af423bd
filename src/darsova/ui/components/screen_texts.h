#pragma once
// Texts a screen puts together from values (a figure and its unit, "x / y", a free remark) that
// are not catalogue messages. In an Arabic window each one keeps its parts in the order it names
// them: a left-to-right group of figures and Latin words is wrapped whole, so the right-to-left
// line around it cannot turn "17 min" into "min 17" or "29 / 42" into "42 / 29".
#include <QString>
#include <optional>

#include "darsova/foundation/value.h"

namespace darsova::ui::components {

// A free remark or reason as typed, for a list cell: none for no text or an empty one; one that
// starts right to left as it is; any other kept left to right ("17 min").
i18n::Value remark_cell(const std::optional<QString>& text);
// "a / b" (seats taken of a group's size, done of planned), a before b.
QString ratio_text(long long a, long long b);
// "n %": the figure as given (already rounded by the caller) and the percent sign after it.
QString percent_text(const QString& number);
// "n min", a duration in minutes.
QString minutes_text(long long minutes);

}  // namespace darsova::ui::components
