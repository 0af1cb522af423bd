#pragma once
// How the assessments screen writes and enters numbers: every maximum, coefficient, score and
// average as two decimals after a point in both languages, and the score box, whose lowest value
// means "no score" (absent or not graded) while 0 stays a real score.
#include <QString>
#include <optional>

#include "darsova/foundation/decimal.h"

class QDoubleSpinBox;
class QWidget;

namespace darsova::ui::assessments {

// The score box's value for a student without a score, shown as "—".
inline constexpr double NO_SCORE = -1.0;

// "20.00", "1.50", "0.00"; the empty text for none. No separator, a point in every language.
QString fmt(const std::optional<Decimal>& v);
// fmt, or "—" for none (a statistic no score gives).
QString fmt_or_dash(const std::optional<Decimal>& v);

// A score box from "—" (NO_SCORE) to `maximum`, by steps of 0.25, holding `note` (none: "—"). A
// value between "—" and 0 snaps to 0, so one step up from "—" gives 0.00 and a typed -0.5 too.
QDoubleSpinBox* score_spin(double maximum, const std::optional<Decimal>& note, QWidget* parent = nullptr);
// What a score box holds: none below 0, else the score to the hundredth.
std::optional<Decimal> spin_score(double value);

}  // namespace darsova::ui::assessments
