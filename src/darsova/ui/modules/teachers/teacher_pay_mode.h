#pragma once
// How the teacher screens name a pay mode and its value. The pay itself (in force, and what a
// chosen mode writes) is the pay services' (services/teacher_pay/modes.h).
#include <QString>

namespace darsova::ui::teachers {

// The pay mode code as the teacher screens show it ("teachers.pay_" and the code).
QString pay_mode_text(const QString& mode);
// The caption of the pay value for a mode ("teachers.pay_value_" and the code).
QString pay_value_caption(const QString& mode);

}  // namespace darsova::ui::teachers
