#pragma once
// The teacher screens' view of a teacher's pay: one mode, one value and one effective date, read
// from the dated pay conventions (and, for the monthly mode, the dated salaries). The pay is
// looked up by month: the convention that governs the day's month is the pay in force all month.
#include <QDate>
#include <QString>
#include <cstdint>
#include <map>
#include <vector>

#include "darsova/database/engine.h"

namespace darsova::ui::teachers {

// The pay mode code as the teacher screens show it ("teachers.pay_" and the code).
QString pay_mode_text(const QString& mode);
// The caption of the pay value for a mode ("teachers.pay_value_" and the code).
QString pay_value_caption(const QString& mode);

// The mode code of the convention governing the month of `day`, for each of the teachers that
// have one (one read for the whole list; the same rule as the pay services' monthly lookup: among
// the conventions covering a day of the month, the latest start).
std::map<std::int64_t, QString> pay_modes_in_force(db::Session& s, const QDate& day);

}  // namespace darsova::ui::teachers
