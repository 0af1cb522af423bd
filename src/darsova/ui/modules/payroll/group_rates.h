#pragma once
// The write behind the per-group rates asked after a percentage convention is saved: one rate per
// group, stored on the teacher's convention that starts on the form's effective date.
#include <QString>
#include <cstdint>
#include <utility>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/services/security.h"
#include "darsova/ui/components/field_values.h"

namespace darsova::ui::payroll {

// Group identifier -> rate in percent as text with two decimals ("12.50"), in the order asked.
using GroupRates = std::vector<std::pair<std::int64_t, QString>>;

// "paie_enseignants.gerer"; then, on the teacher's convention whose start is the form's "start",
// one per-group rate per entry (each above 0 and at most 100, else "errors.rate_range" and nothing
// is kept), the audit record "TAUX_GROUPES" on "ENSEIGNANTS" with {group id: rate} and true.
// False, writing nothing, when the teacher has no convention starting that day. Earlier rates stay
// as they are; the percentage months the convention governs that were computed meanwhile go back
// to be computed, since their base rates changed.
bool _replace_with_group_rates(db::Session& s, const services::Actor& actor, std::int64_t tid,
                               const components::FieldValues& v, const GroupRates& rates);

}  // namespace darsova::ui::payroll
