#include "darsova/ui/modules/payroll/pay_lists.h"

#include <algorithm>

#include "darsova/foundation/clock.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/common.h"
#include "darsova/services/finance/reads.h"
#include "darsova/services/pedagogy/structure.h"
#include "darsova/services/teacher_pay/reads.h"

namespace darsova::ui::payroll {

std::vector<components::ComboItem> months_items(db::Session& s) {
    const QString current = services::common::month_key(clock::today());
    std::vector<QString> months;
    if (const auto year = services::pedagogy::active_year(s))
        months = services::common::iter_months(year->date_debut, year->date_fin);
    if (std::find(months.begin(), months.end(), current) == months.end()) months.push_back(current);
    // Month keys sort as text in calendar order.
    std::sort(months.begin(), months.end(), std::greater<>());
    std::vector<components::ComboItem> out;
    out.reserve(months.size());
    for (const auto& m : months) out.push_back({m, m});
    return out;
}

std::vector<components::ComboItem> modes_items(db::Session& s) {
    std::vector<components::ComboItem> out;
    for (const auto& m : services::finance::reads::active_modes(s))
        out.push_back({m.label, QVariant::fromValue<qlonglong>(m.id)});
    return out;
}

}  // namespace darsova::ui::payroll
