#pragma once
// What the driver and staff pay tab tests share: the shown rows of a table, a person's row of the
// month table, a quick-form answer typing amounts, the audit records of an action and the day the
// tabs are seen on (28 March 2025, so that they open on "2025-03").
#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/quick_form.h"

namespace darsova::testing::salary_tab {

// The shown rows of a table, in order.
std::vector<QStringList> rows(const ui::components::DataTable& table);
// The cells of the row whose hidden identifier is `id`; empty when there is none.
QStringList row_of(const ui::components::DataTable& table, std::int64_t id);
// A quick-form answer that types each (key, amount) into its amount field, ticks each check box
// key given in `ticked`, types each (key, text) into its text field, and confirms.
std::function<bool(ui::components::QuickForm&)> fill(
    std::initializer_list<std::pair<const char*, const char*>> amounts,
    std::initializer_list<const char*> ticked = {},
    std::initializer_list<std::pair<const char*, const char*>> texts = {});
// Audit records of this action, in a read session of the test's database.
long long audits(const char* action);
// The translated status label of a pay status code.
QString st(const char* code);
// fmt_money of a decimal written as text.
QString money(const char* amount);

}  // namespace darsova::testing::salary_tab
