#pragma once
// Teacher pay: the computation of a teacher's month into a frozen calculation. The convention in
// force fixes the mode: a percentage of the month's tuition dues of the groups the teacher held on
// the first day, the validated minutes at the hourly rate, or the monthly salary in force; the
// month's bonuses and allowances are added and its deductions taken off. Each computation
// withdraws the previous one (kept) and writes its snapshot once.
#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/database/models/finance.h"
#include "darsova/database/models/teacher_payroll.h"
#include "darsova/services/security/access_control.h"

namespace darsova::services::teacher_pay {

using Id = std::int64_t;

// One tuition due in the base of a percentage computation.
struct PercentageLine {
    models::Echeance due;
    Id eleve_id = 0;
    Id groupe_id = 0;
    Money amount;  // the due's net amount, paid or not
    Decimal rate;  // the group's own rate when the convention has one, else the convention's
    bool regularisation = false;
};

// The computation of a month itself is the pay ledger's compute_period (pay_months.h),
// with this payroll's hooks: refused for a closed month, a month without convention (or, in the
// monthly mode, without salary), and a total below what the month was already given, its imputed
// advances and valid settlements together ("errors.recompute_below_settled").

// The group's teacher on that day, as every dated session of the group has it
// (pedagogy::teacher_on); none for an unknown group.
std::optional<Id> teacher_of_group_on(db::Session& s, Id group_id, const QDate& day);

// The detail rows of the month's current calculation; none without one. No permission.
std::vector<models::DetailPourcentageEnseignant> percentage_details(db::Session& s, Id period_id);

}  // namespace darsova::services::teacher_pay
