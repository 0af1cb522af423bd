#pragma once
// A teacher's pay seen as one mode, one value and one effective date, over the dated pay
// conventions (and, for the monthly mode, the dated salaries): what the teacher screens show and
// what a chosen mode writes. The pay is looked up by month: the convention that governs the day's
// month is the pay in force all month. Also the per-group rates given after a percentage
// convention is saved.
#include <QDate>
#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/foundation/decimal.h"
#include "darsova/foundation/money.h"
#include "darsova/services/security/access_control.h"

namespace darsova::services::teacher_pay {

using Id = std::int64_t;

// The pay in force: the convention's mode, its value and the convention's start. The value is a
// rate in percent for "POURCENTAGE", else an amount: the hourly rate, or the monthly salary that
// governs the month (0.00 without one).
struct PayInForce {
    QString mode;
    std::optional<Decimal> rate;  // "POURCENTAGE" only
    Money amount;                 // the other modes
    QDate start;
};

// The pay in force during the month of `day` (today when none), or none without a convention.
std::optional<PayInForce> current_pay(db::Session& s, Id teacher_id,
                                      const std::optional<QDate>& day = std::nullopt);

// Stores a mode chosen for a teacher from `start`, through the pay services (which demand
// "paie_enseignants.gerer" and refuse what they refuse). The percentage mode takes its rate in
// percent: a new percentage convention.
void save_pay_rate(db::Session& s, const Actor& actor, Id teacher_id, const Decimal& rate,
                   const QDate& start);
// The hourly and the monthly modes take an amount, the hourly rate or the monthly salary: a new
// hourly convention; for the monthly mode a new salary row, preceded by a new monthly convention
// unless the convention of the month of `start` is already monthly and started by then. The
// percentage mode given here takes the amount as its rate.
void save_pay_mode(db::Session& s, const Actor& actor, Id teacher_id, const QString& mode,
                   const Money& amount, const QDate& start);

// The mode code of the convention governing the month of `day`, for each of the teachers that
// have one (one read for the whole list; the same rule as the pay services' monthly lookup: among
// the conventions covering a day of the month, the latest start).
std::map<Id, QString> pay_modes_in_force(db::Session& s, const QDate& day);

// Group identifier -> rate in percent, exactly, in the order asked.
using GroupRates = std::vector<std::pair<Id, Decimal>>;

// "paie_enseignants.gerer"; then, on the teacher's convention starting on `start`, one per-group
// rate per entry (each above 0 and at most 100, else "errors.rate_range" and nothing is kept), the
// audit record "TAUX_GROUPES" on "ENSEIGNANTS" with {group id: rate}, and true. False, writing
// nothing, when the teacher has no convention starting that day. Earlier rates stay as they are;
// the percentage months the convention governs that were computed meanwhile go back to be
// computed, since their base rates changed.
bool add_group_rates(db::Session& s, const Actor& actor, Id teacher_id, const QDate& start,
                     const GroupRates& rates);

}  // namespace darsova::services::teacher_pay
