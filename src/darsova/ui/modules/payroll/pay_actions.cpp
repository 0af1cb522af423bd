#include "darsova/ui/modules/payroll/pay_actions.h"

#include "darsova/foundation/clock.h"
#include "darsova/i18n/translation.h"
#include "darsova/reports/finance_reports.h"
#include "darsova/services/pay_ledger/common.h"
#include "darsova/ui/components/prompts.h"
#include "darsova/ui/modules/payroll/pay_lists.h"

namespace darsova::ui::payroll::pay_actions {

namespace {

using components::FormRow;

}  // namespace

void reload_and_select(PayTab& tab, Id person_id) {
    tab.announce_change();
    tab.select_person(person_id);
}

std::vector<FormRow> adjustment_rows(const Money& primes, const Money& indemnites, const Money& retenues) {
    return {FormRow(str("primes"), i18n::tr("payroll.bonuses"), str("money"), primes.to_qstring()),
            FormRow(str("indemn"), i18n::tr("payroll.allowances"), str("money"), indemnites.to_qstring()),
            FormRow(str("retenues"), i18n::tr("payroll.deductions"), str("money"), retenues.to_qstring())};
}

std::vector<FormRow> advance_rows(const std::vector<components::ComboItem>& modes) {
    return {FormRow(str("amount"), i18n::tr("payroll.amount"), str("money"), 0),
            FormRow(str("date"), i18n::tr("common.date"), str("date"), clock::today()),
            FormRow(str("mode"), i18n::tr("finance.mode"), str("combo"), QVariant(), modes),
            FormRow(str("reason"), i18n::tr("common.reason"), str("text"), QString())};
}

std::vector<FormRow> settlement_rows(const Total& rest, const std::vector<components::ComboItem>& modes) {
    const Money proposed = services::pay_ledger::payable(rest);
    return {FormRow(str("info"), QString(), str("info"),
                    i18n::tr("payroll.rest_line", {{"rest", components::fmt_money(rest)}})),
            FormRow(str("amount"), i18n::tr("payroll.amount"), str("money"), proposed.to_qstring()),
            FormRow(str("date"), i18n::tr("common.date"), str("date"), clock::today()),
            FormRow(str("mode"), i18n::tr("finance.mode"), str("combo"), QVariant(), modes),
            FormRow(str("ref"), i18n::tr("finance.reference"), str("text"), QString())};
}

void adjust(PayTab& tab, const std::function<Totals(db::Session&, Id, const QString&)>& totals,
            const std::function<void(db::Session&, Id, const Money&, const Money&, const Money&)>& write,
            bool reselect) {
    const auto person = tab.selected();
    if (!person) return;
    const QString month_key = tab.mois().value_or(QString());
    const auto t =
        components::query([&](db::Session& s) { return totals(s, *person, month_key); }, &tab, true);
    // The stored totals, proposed: confirmed as they are, they write nothing (no new computation
    // is withdrawn and no audit record written).
    const auto v = components::ask_changes(&tab, i18n::tr("payroll.adjustments"),
                                           adjustment_rows(t->primes, t->indemnites, t->retenues));
    if (!v) return;
    const auto saved = components::run_service(&tab, [&](db::Session& s) {
        write(s, *person, v->amount(str("primes")), v->amount(str("indemn")), v->amount(str("retenues")));
    });
    if (!saved) return;
    if (reselect)
        reload_and_select(tab, *person);
    else
        tab.announce_change();
}

i18n::Params person_and_month(const PayTab& tab) {
    return {{QStringLiteral("name"), tab.selected_name()},
            {QStringLiteral("month"), reports::finance_reports::month_text(tab.mois().value_or(QString()))}};
}

void settle(PayTab& tab, const std::function<Total(db::Session&, Id, const QString&)>& rest,
            const std::vector<FormRow>& extra,
            const std::function<void(db::Session&, Id, const components::FieldValues&)>& write) {
    const auto person = tab.selected();
    if (!person) return;
    const QString month_key = tab.mois().value_or(QString());
    const auto left =
        components::query([&](db::Session& s) { return rest(s, *person, month_key); }, &tab, true);
    const auto offered = modes(tab);
    if (!offered) return;
    auto rows = settlement_rows(*left, *offered);
    rows.insert(rows.end(), extra.begin(), extra.end());
    const auto v = components::ask(&tab, i18n::tr("payroll.pay_for", person_and_month(tab)), rows);
    if (!v) return;
    const auto done = components::run_service(
        &tab, [&](db::Session& s) { write(s, *person, *v); }, QStringLiteral("common.saved"));
    if (done) reload_and_select(tab, *person);
}

Id chosen_mode(const components::FieldValues& v) {
    const QVariant mode = v.value(str("mode"));
    return mode.isValid() ? mode.toLongLong() : 0;
}

std::optional<std::vector<components::ComboItem>> modes(PayTab& tab) {
    return components::query([](db::Session& s) { return modes_items(s); }, &tab);
}

void close_month(PayTab& tab, const std::function<void(db::Session&, Id)>& write) {
    const auto person = tab.selected();
    if (!person) return;
    // The person and the month in words: closing freezes that one month of that one person.
    const QString key = tab.mois().value_or(QString());
    if (!components::confirm(&tab, i18n::tr("payroll.confirm_close", person_and_month(tab)))) return;
    if (components::run_service(&tab, [&](db::Session& s) { write(s, *person); })) tab.announce_change();
}

void reopen(PayTab& tab, const std::function<void(db::Session&, Id, const QString&)>& write) {
    const auto person = tab.selected();
    if (!person) return;
    const auto why =
        components::prompts().get_text(&tab, i18n::tr("payroll.reopen"), i18n::tr("payroll.reopen_reason"));
    if (!why) return;
    if (components::run_service(&tab, [&](db::Session& s) { write(s, *person, *why); }))
        tab.announce_change();
}

}  // namespace darsova::ui::payroll::pay_actions
