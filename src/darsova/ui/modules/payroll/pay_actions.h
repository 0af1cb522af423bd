#pragma once
// What every pay tab (teachers, drivers, salaried staff) does the same way on its frame: the forms
// of the adjustments, advances and settlements, and the closing and reopening of the selected
// person's month. The service calls stay each tab's own; the flows around them live here once.
#include <QLabel>
#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/foundation/money.h"
#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/quick_form.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/payroll/pay_tab.h"

namespace darsova::ui::payroll::pay_actions {

using Id = std::int64_t;

// Reloads the tab and makes the person's row current again.
void reload_and_select(PayTab& tab, Id person_id);
// The selected person and the month shown, as the pay dialogs name them ({name}, {month}): each
// dialog says whose pay of which month it changes.
i18n::Params person_and_month(const PayTab& tab);
// The adjustments form's rows ("primes", "indemn", "retenues"), proposing the given totals.
std::vector<components::FormRow> adjustment_rows(const Money& primes, const Money& indemnites,
                                                 const Money& retenues);
// The advance form's rows: "amount" (0), "date" (today), "mode" (the modes offered), "reason".
std::vector<components::FormRow> advance_rows(const std::vector<components::ComboItem>& modes);
// The settlement form's rows: the "info" line of what remains, "amount" (the rest when above
// zero, else 0), "date" (today), "mode", "ref".
std::vector<components::FormRow> settlement_rows(const Total& rest,
                                                 const std::vector<components::ComboItem>& modes);

// The bonus, allowance and deduction totals the adjustments form proposes.
struct Totals {
    Money primes, indemnites, retenues;
};
// The adjustments of the selected person's chosen month: `totals` read (required: a failed read is
// shown once and stops here; it opens nothing), the form, then, when the user changed a total,
// write(session, person, primes, allowances, deductions) in one write transaction and a reload,
// the person's row made current again when `reselect`. Confirmed unchanged, it writes nothing.
void adjust(PayTab& tab, const std::function<Totals(db::Session&, Id, const QString&)>& totals,
            const std::function<void(db::Session&, Id, const Money&, const Money&, const Money&)>& write,
            bool reselect);
// A settlement of the selected person's chosen month: what remains read by `rest` (required,
// opening nothing), the settlement form with `extra` rows after the common ones, then
// write(session, person, values) with "common.saved", a reload and the person's row current again.
void settle(PayTab& tab, const std::function<Total(db::Session&, Id, const QString&)>& rest,
            const std::vector<components::FormRow>& extra,
            const std::function<void(db::Session&, Id, const components::FieldValues&)>& write);
// The payment mode a form's "mode" combo gives, 0 for none (the services refuse it as not found).
Id chosen_mode(const components::FieldValues& v);

// The active payment modes for a form, read with the tab as parent: a failed read is shown and
// gives nothing, so that the form is not offered without its modes.
std::optional<std::vector<components::ComboItem>> modes(PayTab& tab);

// Closes the selected person's chosen month once the user said yes: write(session, person) in
// one write transaction, then the tab is reloaded.
void close_month(PayTab& tab, const std::function<void(db::Session&, Id)>& write);
// Reopens the selected person's chosen month with the reason typed (sent as typed: the services
// refuse a blank one), then reloads the tab.
void reopen(PayTab& tab, const std::function<void(db::Session&, Id, const QString&)>& write);

}  // namespace darsova::ui::payroll::pay_actions
