#pragma once
// What the teacher, driver and salaried-staff payrolls share: the payment status of a pay month,
// the validated contribution rates in force for a month, who is paid in a month and the reader of
// yes/no settings. No pay formula lives here, and the readers only query the session they are
// given.
#include <QString>
#include <cstdint>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/foundation/amounts.h"
#include "darsova/foundation/decimal.h"
#include "darsova/foundation/money.h"

namespace darsova::services::pay_ledger {

// One contribution in force for a month, carrying the values of one dated history row.
struct ContributionRate {
    std::int64_t history_id = 0;
    QString code;
    Decimal salarial;
    Decimal patronal;
    std::optional<Money> ceiling;
    QString reference;
};

// An amount handed to a payroll (a salary, a line, an advance, a settlement), refused with
// "errors.amount_must_be_positive" unless above zero.
Money positive(const Money& amount);

// True exactly when the settings row `key` exists and its value is the text "1".
bool param_flag(db::Session& s, const QString& key);

// The validated rates of the active contributions in force on the first day of `mois`, one per
// code (the latest start wins), in code order. An invalid month key fails before any query.
std::vector<ContributionRate> contribution_rates(db::Session& s, const QString& mois);

// Who of a payroll is paid in a month: everyone, or the people of a set the payroll reads for the
// whole month at once (the month overview asks it of every person without a month).
class PaidInMonth {
  public:
    static PaidInMonth everyone() { return PaidInMonth(); }
    explicit PaidInMonth(std::unordered_set<std::int64_t> ids) : ids_(std::move(ids)) {}
    bool contains(std::int64_t person_id) const { return !ids_ || ids_->count(person_id) > 0; }

  private:
    PaidInMonth() = default;
    std::optional<std::unordered_set<std::int64_t>> ids_;
};

// "CLOTUREE", "NON_CALCULEE", "PAYE", "PARTIEL" or "NON_PAYE"; `due` is empty while the period has
// no computation. A due of zero or below is never "PAYE".
QString payment_status(const std::optional<Money>& due, const Total& advances, const Total& paid,
                       bool closed);

// What remains to pay for a month: its amount due (0 while not computed) less the advances charged
// to it and its valid settlements; negative when more was given than is due.
Total remaining(const std::optional<Money>& due, const Total& advances, const Total& paid);

// What a settlement of the month proposes to pay: what remains, or 0.00 when nothing does (a
// month overpaid by an exceptional settlement remains negative). What remains of a month is never
// more than its amount due, so it is one amount.
Money payable(const Total& rest);

// The totals line of a month's pay list: the amounts due of the computed months, and what was
// given to them (charged advances and valid settlements together).
struct MonthTotals {
    Total due;
    Total paid;
    void add(const std::optional<Money>& month_due, const Total& advances, const Total& month_paid);
};

}  // namespace darsova::services::pay_ledger
