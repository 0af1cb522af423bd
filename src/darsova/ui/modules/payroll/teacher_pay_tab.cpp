/*
 * Shows one month of teachers' pay and runs the operations on it. The frame hands over a teacher
 * id and a month; reload() fills the upper table, load_detail() fills three tables and a
 * computation line below it, and sync_actions() decides on the hours button. Reads go through
 * components::query or the frame's loaders, writes through components::run_service, and an empty
 * result ends the handler early. The operations that need a pay month get its id from period_id()
 * inside the session that writes, so the month is found or opened together with the change made to
 * it.
 */
#include "darsova/ui/modules/payroll/teacher_pay_tab.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QListWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "darsova/database/models/teacher_payroll.h"
#include "darsova/database/stored_codes.h"
#include "darsova/foundation/clock.h"
#include "darsova/i18n/translation.h"
#include "darsova/i18n/wording.h"
#include "darsova/reports/payroll_reports.h"
#include "darsova/services/pay_ledger/common.h"
#include "darsova/services/teacher_pay/conventions.h"
#include "darsova/services/teacher_pay/hours.h"
#include "darsova/services/teacher_pay/modes.h"
#include "darsova/services/teacher_pay/pay_months.h"
#include "darsova/services/teacher_pay/reads.h"
#include "darsova/ui/components/own_name.h"
#include "darsova/ui/components/page_documents.h"
#include "darsova/ui/components/prompts.h"
#include "darsova/ui/components/quick_form.h"
#include "darsova/ui/components/screen_fit.h"
#include "darsova/ui/components/screen_texts.h"
#include "darsova/ui/components/status_texts.h"
#include "darsova/ui/modules/payroll/pay_actions.h"
#include "darsova/ui/modules/payroll/pay_lists.h"

namespace darsova::ui::payroll {

namespace {

using components::ComboItem;
using components::FormRow;
using components::TableRow;
using Id = std::int64_t;
namespace tps = services::teacher_pay;
namespace tps_reads = services::teacher_pay::reads;
namespace m = models;

// Fills a month-table cell that has no value. A teacher without a computation shows the dash,
// which keeps that case apart from a computed amount of zero.
const QString DASH = QStringLiteral("\u2014");
const QString SEP = QStringLiteral(" \u2014 ");

// The translation key is built from the stored code, so a mode added to the codes also needs its
// own "payroll.mode_" entry in the translations.
QString mode_label(const QString& code) {
    return i18n::tr(QStringLiteral("payroll.mode_%1").arg(code));
}

// The computation line of a current computation, from what it froze (its own mode and snapshot).
QString calc_line(const m::CalculRemunerationEnseignant& calc) {
    const auto snap = calc.snapshot();  // throws on a computation that cannot be described
    QString detail;
    // The branch follows the mode stored in the computation, not the convention's present mode, so
    // the line still describes the figures correctly after the pay terms change. Each mode takes
    // its numbers from a different place: the percentage from assiette and the snapshot's rate,
    // the hours from heures and taux_ou_tarif, the salary from the snapshot alone.
    if (calc.mode == pay_mode::POURCENTAGE) {
        detail = i18n::tr("payroll.calc_pct", {{"base", components::fmt_money(calc.assiette)},
                                               {"rate", snap.taux ? snap.taux->to_qstring() : QString()}});
    } else if (calc.mode == pay_mode::HEURE) {
        // Missing hours give an empty text instead of failing, and hours that are present are
        // shown at two decimals.
        detail = i18n::tr("payroll.calc_hours",
                          {{"hours", calc.heures ? calc.heures->quantize(2).to_qstring() : QString()},
                           {"rate", components::fmt_money(calc.taux_ou_tarif)}});
    } else if (calc.mode == pay_mode::MENSUEL) {
        // A snapshot without a salary is shown as a default Money, so the line still carries an
        // amount.
        detail = i18n::tr("payroll.calc_monthly",
                          {{"amount", components::fmt_money(snap.salaire.value_or(Money()))}});
    } else {
        // Throwing keeps an unknown mode from producing a line that has a total but no
        // explanation. A new mode therefore needs a branch here before its computations can be
        // displayed.
        throw std::runtime_error("unknown pay mode in a computation: " + calc.mode.toStdString());
    }
    // The tail is common to the three modes. The total is the stored montant_calcule; it is not
    // added up again from the parts, so the line repeats what was computed.
    return i18n::tr("payroll.calc_line", {{"detail", detail},
                                          {"primes", components::fmt_money(snap.primes)},
                                          {"indemn", components::fmt_money(snap.indemnites)},
                                          {"retenues", components::fmt_money(snap.retenues)},
                                          {"total", components::fmt_money(calc.montant_calcule)},
                                          {"date", components::fmt_datetime(calc.calcule_le)}});
}

// The computation line of a month: its convention, whether it is computed, and what the current
// computation froze.
QString calc_text(const std::optional<m::ConventionRemunerationEnseignant>& convention,
                  const std::optional<m::CalculRemunerationEnseignant>& calc) {
    // The convention is tested first, so a month without one reads "no convention" even if a
    // computation is passed along with it.
    if (!convention) return i18n::tr("payroll.no_convention");
    // With a convention but no computation, the line shows the terms and their start date, then
    // says that nothing is computed. Once a computation exists these terms give way to the ones it
    // froze.
    if (!calc)
        return i18n::tr("payroll.convention_line",
                        {{"mode", mode_label(convention->mode)},
                         {"since", components::fmt_date(convention->date_debut)}}) +
               SEP + i18n::tr("payroll.not_computed");
    return calc_line(*calc);
}

}  // namespace

// The seven headings passed to the frame stand in the same order as the seven values that reload()
// puts in each row; adding or moving a column means changing both places.
TeacherPayTab::TeacherPayTab(components::AppContext& context, QWidget* parent)
    : PayTab(context,
             i18n::tr_all({"nav.teachers", "payroll.mode", "payroll.computed", "payroll.advances",
                           "payroll.paid", "payroll.rest", "common.status"}),
             parent) {
    // These six headings pair by position with the values load_detail() writes into tables[0].
    t_detail =
        new components::DataTable(i18n::tr_all({"nav.students", "groups.name", "payroll.collected",
                                                "payroll.rate", "payroll.amount", "payroll.regularisation"}),
                                  nullptr, false);
    t_detail->setObjectName(QStringLiteral("payroll_lines"));
    validate_hours_btn = bar_button(QStringLiteral("payroll.validate_hours"),
                                    perm::PAIE_ENSEIGNANTS_VALIDER_HEURES, [this] { validate_hours(); });
    validate_hours_btn->setObjectName(QStringLiteral("payroll_validate_hours"));
    // Starts hidden because no teacher is selected yet; from here on sync_actions() alone shows
    // it.
    validate_hours_btn->hide();
    // The hours are validated beside the computation's line, where an hourly teacher's month is
    // read: the bar below keeps one row.
    calc_info = components::own_name(add_calc_page(t_detail, validate_hours_btn), "payroll_calc");
    // Five headings, matched by position with the settlement rows of load_detail().
    t_pay = new components::DataTable(
        i18n::tr_all({"common.date", "payroll.amount", "finance.mode", "finance.reference", "common.status"}),
        nullptr, false);
    t_pay->setObjectName(QStringLiteral("payroll_payments"));
    detail_tabs->addTab(t_pay, i18n::tr("payroll.tab_payments"));
    // Four headings, matched by position with the advance rows of load_detail().
    t_adv = new components::DataTable(
        i18n::tr_all({"common.date", "payroll.amount", "common.reason", "payroll.imputed_to"}), nullptr,
        false);
    t_adv->setObjectName(QStringLiteral("payroll_advances"));
    detail_tabs->addTab(t_adv, i18n::tr("payroll.tab_advances"));
    // The order given here, lines, payments, advances, is the order of indexes 0, 1 and 2 in
    // load_detail(). Changing one side alone would put settlements under the headings of another
    // table.
    set_detail({t_detail, t_pay, t_adv}, calc_info);

    // Managing, closing and reopening are passed as three separate permissions, so a user may be
    // able to close a month without being able to reopen it.
    const auto b = operation_buttons(perm::PAIE_ENSEIGNANTS_GERER, perm::PAIE_ENSEIGNANTS_CLOTURER,
                                     perm::PAIE_ENSEIGNANTS_REOUVRIR);
    // The nullptr entries fall between four groups: entering adjustments and advances, computing
    // and charging, the month's documents and payment, then closing and reopening.
    set_bar({b.adjustments, b.advance, nullptr, b.compute, b.impute, nullptr, b.month_state, b.pay, b.payslip,
             nullptr, b.close, b.reopen});
    // After the frame's own connection: the detail is loaded first, then the button follows.
    connect(table->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { components::guarded(this, [this] { sync_actions(); }); });
}

// ---- The month table ----------------------------------------------------------------------------

void TeacherPayTab::reload() {
    // Without a chosen month there is nothing to list, and the table and the button are left as
    // they are.
    if (!mois()) return;
    load_month([this](db::Session& s, const QString& chosen) {
        const auto list = services::teacher_pay::reads::month_list(s, ctx.actor, chosen);
        MonthRows out;
        for (const auto& [teacher, sum] : list.rows) {
            // The row id is the teacher's id, not that of a pay month. The selection therefore
            // stays meaningful when the month changes, and the operations must look the period up
            // from teacher and month.
            out.rows.emplace_back(teacher.id, std::vector<i18n::Value>{
                                                  teacher.nom_complet(),
                                                  sum.mode ? mode_label(*sum.mode) : DASH,
                                                  sum.calcule ? components::fmt_money(*sum.calcule) : DASH,
                                                  components::fmt_money(sum.avances),
                                                  components::fmt_money(sum.paye),
                                                  components::fmt_money(sum.reste()),
                                                  components::pay_status_text(sum.statut),
                                              });
        }
        // The amount due comes from the service's own totals, while the count is taken from the
        // rows just built.
        out.totals = i18n::tr("payroll.teachers_total", {{"total", components::fmt_money(list.totals.due)},
                                                         {"n", static_cast<long long>(out.rows.size())}});
        return out;
    });
    // Qt emits currentRowChanged only when the current row really changes. A reload that ends on
    // the same row would leave the button in the state of the previous month or terms, so it is
    // brought up to date here.
    sync_actions();
}

// Runs after a reload and after each change of the current row. It asks the database about the
// chosen month instead of reading the mode cell, which holds a translated label.
void TeacherPayTab::sync_actions() {
    const QVariant id = table->selected_id();
    const auto chosen = mois();
    // No row or no month means no teacher's month to validate, so the button is hidden without a
    // query.
    if (!id.isValid() || !chosen) {
        validate_hours_btn->hide();
        return;
    }
    const Id tid = id.toLongLong();
    const auto hourly =
        components::query([&](db::Session& s) { return tps_reads::hourly_in(s, tid, *chosen); }, this);
    // The comparison with true covers two cases at once: a failed read gives an empty result and a
    // teacher on other terms gives false, and both hide the button. Testing the result alone would
    // show it after any successful read.
    validate_hours_btn->setVisible(hourly == true);
}

// May write, since get_period can open the month, so call it only inside a write session. The
// month is read from the chooser at the moment of the call, not passed in; a caller must run this
// while the chooser still stands on the month the user acted on.
Id TeacherPayTab::period_id(db::Session& s, Id teacher_id) {
    return tps::ledger.get_period(s, ctx.actor, teacher_id, mois().value_or(QString())).id;
}

// The month and the actor are copied into the callback, so the document is built for the month
// named in its file name and does not read the chooser again.
void TeacherPayTab::month_state() {
    const QString month_key = mois().value_or(QString());
    components::print_pdf(
        this, i18n::tr("payroll.month_state"), QStringLiteral("remunerations_%1.pdf").arg(month_key),
        [month_key, actor = ctx.actor](db::Session& s, const QString& path) {
            return reports::payroll_reports::teachers_month_state_pdf(s, month_key, path, actor);
        },
        // Its reader opens the month of teachers who have none yet: built in a write session.
        components::BuildSession::Write);
}

// ---- The detail panel ---------------------------------------------------------------------------

void TeacherPayTab::load_detail() {
    // The callback captures nothing and only turns records into rows and text. It works solely
    // from the teacher and month it is handed, so the rows cannot come from a selection made
    // since.
    show_detail([](db::Session& s, Id tid, const QString& month_key) {
        const auto month = tps_reads::month_detail(s, tid, month_key);
        PayTab::DetailRows d;
        // The three slots must exist before the loops index them; they follow the order given to
        // set_detail().
        d.tables.resize(3);
        // The line and the tables come from the same read. If calc_line() throws, the exception
        // leaves the callback before any row is returned, so the tables and the line fail
        // together.
        d.line = calc_text(month.convention, month.calc);
        const QString yes = i18n::tr("common.yes");
        for (const auto& row : month.lines) {
            const auto& l = row.line;
            // The rate is brought to two decimals for display only. The last cell stays blank for
            // an ordinary line and says "yes" for a regularisation.
            d.tables[0].emplace_back(l.id, std::vector<i18n::Value>{
                                               row.student,
                                               row.group,
                                               components::fmt_money(l.montant_encaisse),
                                               components::percent_text(l.taux.quantize(2).to_qstring()),
                                               components::fmt_money(l.montant_remuneration),
                                               l.regularisation ? yes : QString(),
                                           });
        }
        for (const auto& row : month.settlements) {
            const auto& r = row.settlement;
            // The payment mode and the reference are both optional, and a settlement lacking
            // either one leaves that cell blank.
            d.tables[1].emplace_back(
                r.id, std::vector<i18n::Value>{
                          components::fmt_date(r.date_reglement),
                          components::fmt_money(r.montant),
                          row.mode ? i18n::label(row.mode->libelle_fr, row.mode->libelle_ar) : QString(),
                          r.reference.value_or(QString()),
                          components::status_text(r.statut),
                      });
        }
        const QString not_imputed = i18n::tr("payroll.not_imputed");
        for (const auto& row : month.advances) {
            const auto& a = row.advance;
            // An advance charged to no month says so in words, whereas a missing reason is simply
            // left blank.
            d.tables[2].emplace_back(a.id, std::vector<i18n::Value>{
                                               components::fmt_date(a.date_avance),
                                               components::fmt_money(a.montant),
                                               a.motif.value_or(QString()),
                                               row.imputed_month.value_or(not_imputed),
                                           });
        }
        return d;
    });
}

// ---- Hours validation ---------------------------------------------------------------------------

void TeacherPayTab::validate_hours() {
    // Works in two separate sessions, one that lists the pending hours and one that validates
    // them, with the dialog in between. No session stays open while the user decides.
    const auto tid = selected();
    if (!tid) return;
    const QString month_key = mois().value_or(QString());
    // Read with this tab as parent: a failed read is shown as such, not as "nothing to validate".
    const auto pending = components::query(
        [&](db::Session& s) {
            // Each entry reads as date, group, then duration with the attendance status in
            // brackets. The occurrence's id travels as the item's data, so the text is never
            // parsed back.
            std::vector<ComboItem> out;
            for (const auto& [o, group] : tps_reads::pending_hours(s, *tid, month_key))
                out.push_back({components::fmt_date(o.date_seance) + SEP + group + SEP +
                                   components::minutes_text(o.duree_minutes) + QStringLiteral(" (") +
                                   i18n::tr(QStringLiteral("attendance.occ_%1").arg(o.statut)) +
                                   QLatin1Char(')'),
                               QVariant::fromValue<qlonglong>(o.id)});
            return out;
        },
        this);
    if (!pending) return;
    if (pending->empty()) {
        components::prompts().info(this, i18n::tr("payroll.no_pending_hours"));
        return;
    }

    // The dialog lives on the stack and owns its children through Qt's parent links. Accepting it
    // only hides it, which is why the list can still be read after exec() returns.
    QDialog dlg(this);
    dlg.setWindowTitle(i18n::tr("payroll.validate_hours"));
    components::fit_dialog(&dlg, 520);
    auto* layout = new QVBoxLayout(&dlg);
    auto* hint = new QLabel(i18n::tr("payroll.validate_hint"));
    hint->setWordWrap(true);
    layout->addWidget(hint);
    auto* list = new QListWidget;
    list->setObjectName(QStringLiteral("pending_hours"));
    for (const auto& item : *pending) {
        auto* it = new QListWidgetItem(item.text, list);
        it->setData(Qt::UserRole, item.data);
        // Leaving out the selectable flag makes rows that can be ticked but not highlighted, so
        // the tick is the only mark a user can set. The check state must also be set, or Qt draws
        // no box.
        it->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        it->setCheckState(Qt::Checked);
    }
    layout->addWidget(list);
    components::save_cancel_bar(&dlg, layout, [&dlg] {
        dlg.accept();
    })->setText(i18n::tr("payroll.validate"));
    if (dlg.exec() != QDialog::Accepted) return;

    // Collects the ids still ticked. When every box was cleared, the empty list is passed to the
    // service as it is.
    std::vector<Id> ticked;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            ticked.push_back(list->item(i)->data(Qt::UserRole).toLongLong());
    const auto validated = components::run_service(
        this, [&](db::Session& s) { return tps::validate_hours(s, ctx.actor, ticked); });
    // Tests whether the call gave a result, not the count inside it: zero validated hours still
    // reach the message below, with n equal to 0.
    if (!validated) return;
    components::prompts().info(
        this, i18n::tr("payroll.hours_validated", {{"n", static_cast<long long>(*validated)}}));
    ctx.changed(this);
}

// ---- Adjustments, computation and advances ------------------------------------------------------

void TeacherPayTab::adjustments() {
    // The first callback only looks for an existing period, and the second reaches period_id().
    // Showing the present totals thus does not open a month; storing new ones does.
    pay_actions::adjust(
        *this,
        [](db::Session& s, Id tid, const QString& month_key) {
            // A month not opened yet shows the totals it will open with.
            const auto p =
                tps_reads::find_period(s, tid, month_key).value_or(m::PeriodeRemunerationEnseignant{});
            return pay_actions::Totals{p.primes, p.indemnites, p.retenues};
        },
        [this](db::Session& s, Id tid, const Money& primes, const Money& indemn, const Money& retenues) {
            // The three amounts share one type, so the compiler would not notice a swap. Their
            // order must stay bonuses, allowances, deductions, as in the Totals returned above.
            tps::set_adjustments(s, ctx.actor, period_id(s, tid), primes, indemn, retenues);
        },
        false);
}

void TeacherPayTab::compute() {
    const auto tid = selected();
    if (!tid) return;
    // Opening the month and computing it happen in one service call, so a failed computation does
    // not leave its work half done. The teacher's id was taken beforehand and is used again to
    // restore the selection after the reload.
    const auto done = components::run_service(this, [&](db::Session& s) {
        return tps::ledger.compute_period(s, ctx.actor, period_id(s, *tid)).id;
    });
    if (done) pay_actions::reload_and_select(*this, *tid);
}

void TeacherPayTab::impute() {
    const auto tid = selected();
    if (!tid) return;
    const auto open = components::query(
        [&](db::Session& s) {
            std::vector<ComboItem> out;
            // The query receives the teacher but no month, so the chosen month does not narrow the
            // list. That month matters only later, as the one the picked advance is charged to.
            for (const auto& a : tps_reads::open_advances(s, *tid)) {
                QString text = components::fmt_date(a.date_avance) + SEP + components::fmt_money(a.montant);
                // The reason is added only when it has text, which avoids an empty pair of
                // brackets.
                if (a.motif && !a.motif->isEmpty())
                    text += QStringLiteral(" (") + *a.motif + QLatin1Char(')');
                out.push_back({text, QVariant::fromValue<qlonglong>(a.id)});
            }
            return out;
        },
        this);
    if (!open) return;  // shown as a failed read, not as "no advance"
    if (open->empty()) {
        components::prompts().info(this, i18n::tr("payroll.no_open_advance"));
        return;
    }
    const auto v =
        components::ask(this, i18n::tr("payroll.impute_for", pay_actions::person_and_month(*this)),
                        {FormRow(str("adv"), i18n::tr("payroll.advance"), str("combo"), QVariant(), *open)});
    if (!v) return;
    // The combo's value is the item's data, that is the advance's id stored above, not the text
    // shown.
    const Id advance_id = v->value(str("adv")).toLongLong();
    const auto done = components::run_service(
        this,
        [&](db::Session& s) { tps::ledger.impute_advance(s, ctx.actor, advance_id, period_id(s, *tid)); },
        QStringLiteral("common.saved"));
    if (done) pay_actions::reload_and_select(*this, *tid);
}

void TeacherPayTab::advance() {
    const auto tid = selected();
    if (!tid) return;
    // The payment modes are read before the form opens; if that read fails there is no form to
    // fill in and the handler stops.
    const auto modes = pay_actions::modes(*this);
    if (!modes) return;
    auto rows = pay_actions::advance_rows(*modes);
    // Ticked by default, so an advance is charged to the chosen month unless the user clears the
    // box.
    rows.emplace_back(str("impute"),
                      i18n::tr("payroll.impute_this_month", pay_actions::person_and_month(*this)),
                      str("check"), true);
    const auto v = components::ask(this, i18n::tr("payroll.advance_for", {{"name", selected_name()}}), rows);
    if (!v) return;
    const QString reason = v->value(str("reason")).toString();
    // With the box ticked, the advance is recorded together with this month's period id. With it
    // cleared, the period stays nullopt, period_id() is not called and no month gets opened.
    const bool impute_now = v->value(str("impute")).toBool();
    const auto done = components::run_service(
        this,
        [&](db::Session& s) {
            // Looked up (and opened) first, as the month the advance is charged to.
            const std::optional<Id> period =
                impute_now ? std::optional<Id>(period_id(s, *tid)) : std::nullopt;
            return tps::ledger
                .record_advance(s, ctx.actor, *tid, v->amount(str("amount")), pay_actions::chosen_mode(*v),
                                v->value(str("date")).toDate(), reason, period)
                .id;
        },
        QStringLiteral("common.saved"));
    if (done) pay_actions::reload_and_select(*this, *tid);
}

// ---- Settlements, closing, reopening and payslip ------------------------------------------------

void TeacherPayTab::pay() {
    pay_actions::settle(
        *this,
        [](db::Session& s, Id tid, const QString& month_key) {
            // A month not opened yet has nothing computed and nothing to pay.
            const auto p = tps_reads::find_period(s, tid, month_key);
            // The rest comes from the ledger's summary at that moment, not from the table's cell,
            // which may be older.
            return p ? tps::ledger.summary(s, p->id).reste() : Total();
        },
        {},
        [this](db::Session& s, Id tid, const components::FieldValues& v) {
            // period_id() is called here and not in the reading callback above, so a month is
            // opened only when a payment is actually recorded.
            tps::ledger.record_payment(s, ctx.actor, period_id(s, tid), v.amount(str("amount")),
                                       pay_actions::chosen_mode(v), v.value(str("date")).toDate(),
                                       v.value(str("ref")).toString());
        });
}

void TeacherPayTab::close_month() {
    // Only the ledger call is supplied; the period is looked up inside the session the callback
    // receives, not before it.
    pay_actions::close_month(
        *this, [this](db::Session& s, Id tid) { tps::ledger.close_period(s, ctx.actor, period_id(s, tid)); });
}

void TeacherPayTab::reopen() {
    // The reason arrives as an argument of the callback and goes to the ledger in the same call
    // that reopens the period.
    pay_actions::reopen(*this, [this](db::Session& s, Id tid, const QString& why) {
        tps::ledger.reopen_period(s, ctx.actor, period_id(s, tid), why);
    });
}

void TeacherPayTab::payslip() {
    const auto tid = selected();
    if (!tid) return;
    // Named after the teacher as the table shows them, not after an internal number.
    const QModelIndex current = table->view()->currentIndex();
    // Column 0 holds the teacher's name, whichever cell of the row is current. Without a current
    // row the name is empty.
    const QString teacher = current.isValid() ? current.siblingAtColumn(0).data().toString() : QString();
    // The month's period is found (or opened, a write) here; the document itself only reads.
    const auto pid = components::run_service(this, [&](db::Session& s) { return period_id(s, *tid); });
    if (!pid) return;
    // Both values go through a single arg() call, which replaces the two markers in one pass. A
    // name that itself contained "%2" would therefore not be altered by the month.
    components::print_pdf(this, i18n::tr("payroll.payslip"),
                          QStringLiteral("remuneration_%1_%2.pdf").arg(teacher, mois().value_or(QString())),
                          [pid = *pid, actor = ctx.actor](db::Session& s, const QString& path) {
                              return reports::payroll_reports::teacher_statement_pdf(s, pid, path, actor);
                          });
}

// ---- Pay terms ----------------------------------------------------------------------------------

void TeacherPayTab::convention() {
    const auto tid = selected();
    if (!tid) return;
    // Logged only: without the list the hint names no group and no per-group rate is offered.
    const auto groups = components::query([&](db::Session& s) {
                            std::vector<ComboItem> out;
                            for (const auto& g : tps_reads::active_groups(s, *tid))
                                out.push_back({g.nom_affiche, QVariant::fromValue<qlonglong>(g.id)});
                            return out;
                        }).value_or(std::vector<ComboItem>{});
    std::vector<ComboItem> mode_items;
    // The item pairs a translated label with the stored code, and the code is what the form gives
    // back.
    for (const char* code : tps::MODES) mode_items.push_back({mode_label(str(code)), str(code)});
    QString hint = i18n::tr("payroll.convention_hint");
    if (!groups.empty()) {
        QStringList names;
        for (const auto& g : groups) names << g.text;
        hint += QLatin1Char('\n') +
                i18n::tr("payroll.groups_of_teacher", {{"groups", names.join(i18n::list_separator())}});
    }
    // The form proposes the first day of the current month: on 17 March it offers 1 March.
    const QDate today = clock::today();
    const auto v =
        components::ask(this, i18n::tr("payroll.convention"),
                        {FormRow(str("mode"), i18n::tr("payroll.mode"), str("combo"), QVariant(), mode_items),
                         FormRow(str("start"), i18n::tr("payroll.effective"), str("date"),
                                 QDate(today.year(), today.month(), 1)),
                         FormRow(str("rate"), i18n::tr("payroll.rate_pct"), str("number"), 0),
                         FormRow(str("hourly"), i18n::tr("payroll.hourly_rate"), str("money"), 0),
                         FormRow(str("ref"), i18n::tr("finance.reference"), str("text"), QString()),
                         FormRow(str("info"), QString(), str("info"), hint)});
    if (!v) return;
    const QString mode = v->value(str("mode")).toString();
    const auto saved = components::run_service(
        this,
        [&](db::Session& s) {
            // The rate, the hourly amount and the reference are sent whatever mode was picked;
            // nothing here blanks those the mode does not use. The rate stays text, so it is not
            // passed through a double.
            tps::ConventionOptions o;
            o.rate = v->value(str("rate")).toString();
            o.hourly = v->amount(str("hourly"));
            o.reference = v->value(str("ref")).toString();
            return tps::save_convention(s, ctx.actor, *tid, mode, v->value(str("start")).toDate(), o).id;
        },
        QStringLiteral("common.saved"));
    if (!saved) return;
    ctx.changed(this);
    // Group rates are offered only for the percentage mode and when the groups could be read. The
    // convention is already saved by now, so declining leaves it in place.
    if (mode == pay_mode::POURCENTAGE && !groups.empty() &&
        components::confirm(this, i18n::tr("payroll.ask_group_rates")))
        group_rates(*tid, *v, groups);
}

void TeacherPayTab::group_rates(Id tid, const components::FieldValues& v,
                                const std::vector<ComboItem>& groups) {
    services::teacher_pay::GroupRates rates;
    const double proposed = v.value(str("rate")).toString().toDouble();
    for (const auto& g : groups) {
        // Accepts 0 to 100 with two decimals, one prompt per group, the group's name being the
        // prompt's text.
        const auto rate = components::prompts().get_double(this, i18n::tr("payroll.group_rate"), g.text,
                                                           proposed, 0, 100, 2);
        if (!rate) return;  // nothing written: the convention stays without per-group rates
        // The prompt's number, at its two decimals, straight to an exact rate.
        rates.emplace_back(g.data.toLongLong(), Decimal::from_double(*rate).quantize(2));
    }
    const auto written = components::run_service(this, [&](db::Session& s) {
        return services::teacher_pay::add_group_rates(s, ctx.actor, tid, v.value(str("start")).toDate(),
                                                      rates);
    });
    // "Saved" only when rates were written: finding no convention to carry them is not a success.
    if (written == true) components::prompts().info(this, i18n::tr("common.saved"));
    // Reached once the write was attempted, whatever its outcome; a cancelled prompt returns
    // earlier.
    ctx.changed(this);
}

void TeacherPayTab::monthly_salary() {
    const auto tid = selected();
    if (!tid) return;
    const QDate today = clock::today();
    // Both start values ignore the month chooser: the amount starts at 0 and the date at the first
    // day of the current month.
    const auto v = components::ask(this, i18n::tr("payroll.monthly_salary"),
                                   {FormRow(str("amount"), i18n::tr("payroll.amount"), str("money"), 0),
                                    FormRow(str("start"), i18n::tr("payroll.effective"), str("date"),
                                            QDate(today.year(), today.month(), 1))});
    if (!v) return;
    const auto saved = components::run_service(
        this,
        [&](db::Session& s) {
            return tps::set_monthly_salary(s, ctx.actor, *tid, v->amount(str("amount")),
                                           v->value(str("start")).toDate())
                .id;
        },
        QStringLiteral("common.saved"));
    if (saved) ctx.changed(this);
}

}  // namespace darsova::ui::payroll
