#pragma once
// The teacher screens' view of a teacher's pay: one mode, one value and one effective date, read
// from the dated pay conventions (and, for the monthly mode, the dated salaries). The pay is
// looked up by month: the convention that governs the day's month is the pay in force all month.
#include <QDate>
#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/foundation/decimal.h"
#include "darsova/services/security.h"

namespace darsova::ui::teachers {

// The pay in force: the convention's mode, its value (the rate, the hourly rate, or the monthly
// salary that governs the month, 0 without one) and the convention's start.
struct PayInForce {
    QString mode;
    Decimal value;
    QDate start;
};

// The pay in force during the month of `day` (today when none), or none without a convention.
std::optional<PayInForce> current_pay(db::Session& s, std::int64_t teacher_id,
                                      const std::optional<QDate>& day = std::nullopt);

// Stores a mode chosen in the teacher form from `start`, through the pay services (which demand
// "paie_enseignants.gerer" and refuse what they refuse): a new convention for a percentage or an
// hourly rate; for the monthly mode a new salary row, preceded by a new monthly convention unless
// the convention of the month of `start` is already monthly and started by then.
void save_pay_mode(db::Session& s, const services::Actor& actor, std::int64_t teacher_id, const QString& mode,
                   const Decimal& value, const QDate& start);

// The pay mode code as the teacher screens show it ("teachers.pay_" and the code).
QString pay_mode_text(const QString& mode);
// The caption of the pay value for a mode ("teachers.pay_value_" and the code).
QString pay_value_caption(const QString& mode);

// The mode code of the convention governing the month of `day`, for each of the teachers that
// have one (one read for the whole list; the same rule as the pay services' monthly lookup: among
// the conventions covering a day of the month, the latest start).
std::map<std::int64_t, QString> pay_modes_in_force(db::Session& s, const QDate& day);

}  // namespace darsova::ui::teachers
