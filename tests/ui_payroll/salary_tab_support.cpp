/*
 * Gives the salary tab tests readable access to tables, forms and audit records. Tables are read
 * as the text they would export, and forms are filled by a function that a test prepares
 * beforehand and that runs once the form exists.
 */
#include "salary_tab_support.h"

#include <QCheckBox>
#include <QLineEdit>

#include "darsova/database/engine.h"
#include "darsova/foundation/decimal.h"
#include "darsova/i18n/translation.h"
#include "darsova/ui/components/amount_field.h"
#include "darsova/ui/components/table_model.h"
#include "darsova/ui/components/widgets.h"

namespace darsova::testing::salary_tab {

std::vector<QStringList> rows(const ui::components::DataTable& table) {
    // The second part of the export holds the rows of cells.
    return table.rows_for_export().second;
}

QStringList row_of(const ui::components::DataTable& table, std::int64_t id) {
    const auto* proxy = table.proxy();
    // The id is sought in the proxy's order, and the same position is then used in the exported
    // rows, so both must list the rows alike.
    for (int r = 0; r < proxy->rowCount(); ++r)
        if (proxy->data(proxy->index(r, 0), ui::components::ID_ROLE).toLongLong() == id)
            return table.rows_for_export().second[static_cast<std::size_t>(r)];
    return {};
}

std::function<bool(ui::components::QuickForm&)> fill(
    std::initializer_list<std::pair<const char*, const char*>> amounts,
    std::initializer_list<const char*> ticked,
    std::initializer_list<std::pair<const char*, const char*>> texts) {
    // The texts are copied into Qt strings because the returned function may run after the
    // caller's lists are gone.
    std::vector<std::pair<QString, QString>> a, t;
    for (const auto& [k, v] : amounts) a.emplace_back(QString::fromLatin1(k), QString::fromUtf8(v));
    for (const auto& [k, v] : texts) t.emplace_back(QString::fromLatin1(k), QString::fromUtf8(v));
    QStringList checks;
    for (const char* k : ticked) checks << QString::fromLatin1(k);
    return [a, t, checks](ui::components::QuickForm& f) {
        for (const auto& [k, v] : a)
            static_cast<ui::components::AmountField*>(f.widget(k))
                ->set_amount(Money::of(Decimal::from_string(v.toStdString())));
        for (const auto& k : checks) static_cast<QCheckBox*>(f.widget(k))->setChecked(true);
        for (const auto& [k, v] : t) static_cast<QLineEdit*>(f.widget(k))->setText(v);
        return true;
    };
}

long long audits(const char* action) {
    return db::session_scope(db::Read, [&](db::Session& s) {
        // The action is bound as a parameter, and a missing result counts as 0.
        return s
            .scalar<long long>("SELECT COUNT(*) FROM JOURNAL_AUDIT WHERE action = ?",
                               QString::fromLatin1(action))
            .value_or(0);
    });
}

QString st(const char* code) {
    return i18n::tr(QStringLiteral("payroll.st_") + QString::fromLatin1(code));
}

QString money(const char* amount) {
    return ui::components::fmt_money(Decimal::from_string(amount));
}

}  // namespace darsova::testing::salary_tab
