/*
 * Runs a salary payroll's tab: it shows the month's people, the selected person's detail, and
 * carries out the bar's operations. The reload and load_detail methods hand lambdas to the PayTab
 * base, which supply the session and the month; the lambdas read through virtual methods that the
 * concrete payroll implements and turn the results into ready cells. The operations on a person's
 * month resolve the period with period_id inside the write itself, so that opening a missing month
 * and changing it share one session. After its own write succeeds, an operation here reloads the
 * tab with the same person selected, so the new figures are read back rather than patched in.
 */
#include "darsova/ui/modules/payroll/salary_pay_tab.h"

#include <QVBoxLayout>

#include "darsova/database/stored_codes.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/pay_ledger/common.h"
#include "darsova/ui/components/own_name.h"
#include "darsova/ui/components/page_documents.h"
#include "darsova/ui/components/prompts.h"
#include "darsova/ui/components/quick_form.h"
#include "darsova/ui/components/status_texts.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/payroll/pay_actions.h"
#include "darsova/ui/modules/payroll/pay_lists.h"

namespace darsova::ui::payroll {

namespace {

using components::ComboItem;
using components::FormRow;
using components::TableRow;

const QString DASH = QStringLiteral("\u2014");
const QString SEP = QStringLiteral(" \u2014 ");

// An empty value and a zero are different things here: an absent amount prints the dash, while an
// amount of 0 goes through fmt_money and shows as a figure.
QString money_or_dash(const std::optional<Money>& v) {
    return v ? components::fmt_money(*v) : DASH;
}

// What one load of the detail panel read, cells ready.
// The detail's tables: lines, settlements, advances.
struct Detail : PayTab::DetailRows {
    // Sizes the tables up front because load_detail indexes them directly: with n = 3, tables[0]
    // to tables[2] exist before the first row is added. The struct adds no field to DetailRows, so
    // it can be passed on as its base without losing data.
    explicit Detail(std::size_t n) { tables.resize(n); }
};

}  // namespace

// The seven headers given to the base must stay in the order of the seven cells built in reload.
// Nothing is read from the database here: the reads are pure virtual and cannot be reached while
// this constructor runs, before the concrete tab exists.
SalaryPayTab::SalaryPayTab(components::AppContext& context, const char* person_header, Rights rights,
                           QWidget* parent)
    : PayTab(context,
             i18n::tr_all({person_header, "payroll.base_salary", "payroll.net_due", "payroll.advances",
                           "payroll.paid", "payroll.rest", "common.status"}),
             parent),
      rights_(std::move(rights)) {
    // These three columns pair by position with the cells load_detail puts in tables[0]; the
    // settlement and advance tables below have six columns each, paired in the same way with
    // tables[1] and tables[2].
    t_elems = new components::DataTable(
        i18n::tr_all({"payroll.element_type", "finance.label", "payroll.amount"}), nullptr, false);
    t_elems->setObjectName(QStringLiteral("payroll_lines"));
    calc_info = components::own_name(add_calc_page(t_elems), "payroll_calc");
    // Figures joined by signs: read left to right in Arabic too.
    calc_info->setLayoutDirection(Qt::LeftToRight);
    t_pay =
        new components::DataTable(i18n::tr_all({"common.date", "payroll.amount", "finance.mode",
                                                "finance.reference", "payroll.exceptional", "common.status"}),
                                  nullptr, false);
    t_pay->setObjectName(QStringLiteral("payroll_payments"));
    detail_tabs->addTab(t_pay, i18n::tr("payroll.tab_payments"));
    t_adv = new components::DataTable(i18n::tr_all({"common.date", "payroll.amount", "payroll.imputed",
                                                    "payroll.balance", "common.reason", "common.status"}),
                                      nullptr, false);
    t_adv->setObjectName(QStringLiteral("payroll_advances"));
    detail_tabs->addTab(t_adv, i18n::tr("payroll.tab_advances"));
    // The order of this list has to match the indexes used in load_detail: 0 for the lines, 1 for
    // the settlements, 2 for the advances. Swapping two entries would put rows under the wrong
    // headers.
    set_detail({t_elems, t_pay, t_adv}, calc_info);

    const auto b = operation_buttons(rights_.manage, rights_.close, rights_.reopen);
    // Null entries part the nine buttons into groups of 2, 2, 3 and 2.
    set_bar({b.adjustments, b.advance, nullptr, b.compute, b.impute, nullptr, b.month_state, b.pay, b.payslip,
             nullptr, b.close, b.reopen});
    // Relies on rights_, set in the initializer list. The enabled state is decided once, here,
    // whereas may_read asks the actor again at each call.
    if (!may_read()) {
        // Shown disabled and never read: its figures are not this user's to see.
        setEnabled(false);
        setToolTip(i18n::tr("payroll.no_view_right"));
        calc_info->setText(i18n::tr("payroll.no_view_right"));
    }
}

bool SalaryPayTab::may_read() const {
    return ctx.actor.can(rights_.view);
}

// ---- The month table ----------------------------------------------------------------------------

void SalaryPayTab::reload() {
    // The session must allow writes, since month_lines may open months that are missing for some
    // people.
    load_month([this](db::Session& s, const QString& chosen) {
        // Rows and totals come from one read, so they describe the same state. The count n shown
        // with the totals is the number of rows: with 10 people of whom 4 are computed, n is 10
        // although the due amount covers 4.
        const auto lines = month_lines(s, chosen);
        MonthRows out;
        for (const auto& line : lines.rows) {
            const auto& f = line.figures;
            // The row is keyed by person id, not by period id. Base and net may be absent and then
            // show a dash; advances, paid and rest are plain amounts and show a figure even at
            // zero.
            out.rows.emplace_back(line.person_id, std::vector<i18n::Value>{
                                                      line.name,
                                                      money_or_dash(f.base),
                                                      money_or_dash(f.net_du),
                                                      components::fmt_money(f.avances),
                                                      components::fmt_money(f.paye),
                                                      components::fmt_money(f.reste()),
                                                      components::pay_status_text(f.statut),
                                                  });
        }
        // The due total counts computed months only; settlements and imputed advances are paid.
        out.totals = i18n::tr(rights_.totals_key, {{"due", components::fmt_money(lines.totals.due)},
                                                   {"paid", components::fmt_money(lines.totals.paid)},
                                                   {"n", static_cast<long long>(out.rows.size())}});
        return out;
    });
}

// ---- The detail panel ---------------------------------------------------------------------------

QString SalaryPayTab::calc_line(const PayMonth& month) {
    // The salary is tested first, so without one the message ends the line whatever the figures
    // hold.
    if (!month.salary) return i18n::tr("payroll.no_salary");
    const auto& f = month.figures;
    // Two states share this branch: a month not opened, with no figures at all, and an opened
    // month whose net has not been computed. The test on f has to come first, because f->net_du
    // reads through it.
    if (!f || !f->net_du)
        return i18n::tr("payroll.salary_line",
                        {{"amount", components::fmt_money(*month.salary)},
                         {"since", month.since ? components::fmt_date(*month.since) : DASH}}) +
               SEP + i18n::tr("payroll.not_computed");
    // The net can be dereferenced from here on because the branch above returned when it was
    // empty; the base has had no such test and so keeps the dash.
    return i18n::tr("payroll.driver_calc_line", {{"base", money_or_dash(f->base)},
                                                 {"primes", components::fmt_money(f->primes)},
                                                 {"indemn", components::fmt_money(f->indemnites)},
                                                 {"retenues", components::fmt_money(f->retenues)},
                                                 {"net", components::fmt_money(*f->net_du)},
                                                 {"adv", components::fmt_money(f->avances)},
                                                 {"paid", components::fmt_money(f->paye)},
                                                 {"rest", components::fmt_money(f->reste())}});
}

void SalaryPayTab::load_detail() {
    show_detail([this](db::Session& s, Id pid, const QString& month_key) {
        // One read feeds the three tables and the computation line, so they cannot show different
        // moments of the same month.
        const PayMonth month = month_detail(s, pid, month_key);
        Detail d(3);
        for (const auto& e : month.elements)
            d.tables[0].emplace_back(e.id, std::vector<i18n::Value>{
                                               i18n::tr(QStringLiteral("payroll.el_%1").arg(e.type)),
                                               e.libelle,
                                               components::fmt_money(e.montant),
                                           });
        // Looked up once for the whole loop. An ordinary settlement leaves the exceptional cell
        // blank instead of saying no, so the exceptions stand out.
        const QString yes = i18n::tr("common.yes");
        for (const auto& r : month.payments)
            d.tables[1].emplace_back(r.id, std::vector<i18n::Value>{
                                               components::fmt_date(r.date),
                                               components::fmt_money(r.montant),
                                               r.mode,
                                               r.reference.value_or(QString()),
                                               r.exceptionnel ? yes : QString(),
                                               components::status_text(r.statut),
                                           });
        // The status shown has two outcomes: ANNULEE becomes the cancelled text, and whatever else
        // is stored reads as valid.
        for (const auto& a : month.advances)
            d.tables[2].emplace_back(
                a.id,
                std::vector<i18n::Value>{
                    components::fmt_date(a.date),
                    components::fmt_money(a.montant),
                    components::fmt_money(a.imputed),
                    components::fmt_money(a.balance),
                    a.motif.value_or(QString()),
                    // The stored feminine "ANNULEE" reads as every cancelled row does.
                    components::status_text(a.statut == status::ANNULEE ? status::ANNULE : status::VALIDE),
                });
        d.line = calc_line(month);
        return d;
    });
}

// ---- Adjustments, advances, computation and imputation ------------------------------------------

void SalaryPayTab::adjustments() {
    // The first lambda supplies the proposed values and the second writes the entered ones.
    // Opening the form must not open a month, which is why the first uses month_figures and
    // period_id appears in the second alone.
    pay_actions::adjust(
        *this,
        [this](db::Session& s, Id person, const QString& month_key) {
            // A month not opened yet proposes zeros.
            const auto f = month_figures(s, person, month_key).value_or(PayFigures{});
            return pay_actions::Totals{f.primes, f.indemnites, f.retenues};
        },
        [this](db::Session& s, Id person, const Money& primes, const Money& indemn, const Money& retenues) {
            set_adjustments(s, period_id(s, person), primes, indemn, retenues);
        },
        true);
}

void SalaryPayTab::advance() {
    const auto person = selected();
    if (!person) return;
    // Read before the form because the form's mode list is built from it. Here and after the form,
    // an empty result ends the operation with nothing written.
    const auto modes = pay_actions::modes(*this);
    if (!modes) return;
    const auto v = components::ask(this, i18n::tr("payroll.advance_for", {{"name", selected_name()}}),
                                   pay_actions::advance_rows(*modes));
    if (!v) return;
    const QString reason = v->value(str("reason")).toString();
    // The advance is the person's, not the month's: no month is looked up or opened.
    const auto done = components::run_service(
        this,
        [&](db::Session& s) {
            // A reason left blank is passed as no value rather than as an empty text.
            record_advance(s, *person, v->amount(str("amount")), pay_actions::chosen_mode(*v),
                           v->value(str("date")).toDate(),
                           reason.isEmpty() ? std::nullopt : std::optional<QString>(reason));
        },
        QStringLiteral("common.saved"));
    if (done) pay_actions::reload_and_select(*this, *person);
}

void SalaryPayTab::compute() {
    const auto person = selected();
    if (!person) return;
    // The lambda holds the person by reference, so it has to run before run_service returns. No
    // form comes first, as the computation needs no input beyond the person and the month.
    const auto done =
        components::run_service(this, [&](db::Session& s) { compute_period(s, period_id(s, *person)); });
    if (done) pay_actions::reload_and_select(*this, *person);
}

void SalaryPayTab::impute() {
    const auto person = selected();
    if (!person) return;
    struct Open {
        std::vector<ComboItem> items;
        Total first_balance;
    };
    // The open advances are read before the form, in a session separate from the later write.
    const auto open = components::query(
        [&](db::Session& s) {
            Open out;
            for (const auto& a : open_advances(s, *person)) {
                // Items is empty on the first pass alone, so the first advance sets the proposal.
                // With balances of 300 then 120, first_balance becomes 300 and the second pass
                // leaves it.
                if (out.items.empty()) out.first_balance = a.balance;
                // The label shows date, original amount and remaining balance, so that similar
                // advances can be told apart; the value behind it is the advance id, stored as
                // qlonglong and read back below with toLongLong.
                out.items.push_back({components::fmt_date(a.date) + SEP + components::fmt_money(a.montant) +
                                         QStringLiteral(" (") + i18n::tr("payroll.balance") +
                                         QStringLiteral(" : ") + components::fmt_money(a.balance) +
                                         QLatin1Char(')'),
                                     QVariant::fromValue<qlonglong>(a.id)});
            }
            return out;
        },
        this);
    if (!open) return;  // shown as a failed read, not as "no advance"
    if (open->items.empty()) {
        components::prompts().info(this, i18n::tr("payroll.no_open_advance"));
        return;
    }
    // The amount proposes the newest advance's balance, once: choosing another one leaves it.
    const auto v = components::ask(
        this, i18n::tr("payroll.impute_for", pay_actions::person_and_month(*this)),
        {FormRow(str("adv"), i18n::tr("payroll.advance"), str("combo"), QVariant(), open->items),
         FormRow(str("amount"), i18n::tr("payroll.amount"), str("money"), open->first_balance.to_qstring())});
    if (!v) return;
    const Id advance_id = v->value(str("adv")).toLongLong();
    const auto done = components::run_service(this, [&](db::Session& s) {
        // The advance is named by its own id and the month by the period, which is opened here if
        // missing.
        impute_advance(s, advance_id, period_id(s, *person), v->amount(str("amount")));
    });
    if (done) pay_actions::reload_and_select(*this, *person);
}

// ---- Settlements, closing, reopening and documents ----------------------------------------------

void SalaryPayTab::pay() {
    pay_actions::settle(
        *this,
        [this](db::Session& s, Id person, const QString& month_key) {
            // A month not opened yet has nothing computed and nothing to pay.
            const auto f = month_figures(s, person, month_key);
            // The rest is proposed as the amount to pay.
            return f ? f->reste() : Total();
        },
        // The exceptional rule's two fields are always offered; they count only beyond the rest.
        {FormRow(str("exc"), i18n::tr("payroll.exceptional_op"), str("check"), false),
         FormRow(str("just"), i18n::tr("payroll.justification"), str("text"), QString())},
        [this](db::Session& s, Id person, const components::FieldValues& v) {
            // A blank justification is passed as no value, while a blank reference stays an empty
            // text.
            const QString just = v.value(str("just")).toString();
            record_payment(s, period_id(s, person), v.amount(str("amount")), pay_actions::chosen_mode(v),
                           v.value(str("date")).toDate(), v.value(str("ref")).toString(),
                           v.value(str("exc")).toBool(),
                           just.isEmpty() ? std::nullopt : std::optional<QString>(just));
        });
}

void SalaryPayTab::close_month() {
    // The period is resolved in the same write that closes it, so a month not opened yet is opened
    // and then closed together.
    pay_actions::close_month(*this,
                             [this](db::Session& s, Id person) { close_period(s, period_id(s, person)); });
}

void SalaryPayTab::reopen() {
    pay_actions::reopen(*this, [this](db::Session& s, Id person, const QString& why) {
        reopen_period(s, period_id(s, person), why);
    });
}

void SalaryPayTab::payslip() {
    const auto person = selected();
    if (!person) return;
    // Read once, so the file name and the writer concern the same month even if the choice changes
    // meanwhile.
    const QString month_key = mois().value_or(QString());
    // Its writer opens the month when missing, so it is built in a write session, once a file was
    // chosen.
    components::print_pdf(this, i18n::tr("payroll.payslip"), payslip_name(*person, month_key),
                          payslip_writer(*person, month_key), components::BuildSession::Write);
}

void SalaryPayTab::month_state() {
    // Needs no selected person, unlike the payslip, because the document covers the whole month.
    const QString month_key = mois().value_or(QString());
    // Its reader opens the month of the people who have none yet: built in a write session.
    components::print_pdf(this, i18n::tr("payroll.month_state"), month_state_name(month_key),
                          month_state_writer(month_key), components::BuildSession::Write);
}

}  // namespace darsova::ui::payroll
