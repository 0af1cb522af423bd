/*
 * Produces the pay documents of teachers and drivers: a month state for each, a statement for one
 * teacher and a payslip for one driver. Each entry function first requires the viewing right for
 * its kind of pay, then reads through that kind's ledger, shapes the figures into rows and passes
 * them to pay_documents, which lays out the shared parts and has the file written and recorded.
 * Teachers need their own amount rows because their pay depends on a mode, while drivers go
 * through the fixed-salary layout. An amount not yet computed is shown as a dash rather than as
 * zero.
 */
#include "darsova/reports/payroll_reports.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "darsova/database/models.h"
#include "darsova/database/stored_codes.h"
#include "darsova/foundation/json.h"
#include "darsova/i18n/translation.h"
#include "darsova/reports/pay_documents.h"
#include "darsova/reports/pdf_base.h"
#include "darsova/reports/staff_reports.h"
#include "darsova/services/driver_pay/pay_months.h"
#include "darsova/services/payroll/pay_tab_reads.h"
#include "darsova/services/security/audit_journal.h"
#include "darsova/services/teacher_pay/computation.h"
#include "darsova/services/teacher_pay/pay_months.h"
#include "darsova/services/teacher_pay/reads.h"

namespace darsova::reports::payroll_reports {

namespace {

using i18n::tr;
using pdf_base::Row;
namespace m = models;
namespace tps = services::teacher_pay;
namespace dps = services::driver_pay;
using pay_documents::DASH;
using pay_documents::heading;
using pay_documents::status_label;
using staff_reports::amount_cell;

// The table name put in the audit record of both teacher documents; the driver documents take
// theirs from dps::Book.
const QString ENTITY = QStringLiteral("PERIODES_REMUNERATION_ENSEIGNANTS");

// The stored code completes the translation key, so each mode needs a matching "payroll.mode_"
// entry.
QString mode_label(const QString& code) {
    return tr(QStringLiteral("payroll.mode_%1").arg(code));
}

// A rate as printed: two decimals and a percent sign.
QString percent(const QString& two_decimals) {
    return two_decimals + QStringLiteral(" %");
}

// The amounts of a frozen computation: its own mode's figures, then the mode amount and the
// bonuses, allowances and deductions of its snapshot (never the period's current ones), the
// computed amount, and the advances and settlements as they stand now with what remains.
std::vector<Row> amount_rows(const m::CalculRemunerationEnseignant& calc, const tps::TeacherPaySummary& sum) {
    const auto snap = calc.snapshot();
    const QString plus = QStringLiteral("+"), minus = QStringLiteral("-");
    std::vector<Row> rows;
    // The base and the rate explain the mode amount further down, so they come before it. A
    // snapshot without a rate shows a dash.
    if (calc.mode == pay_mode::POURCENTAGE) {
        rows.push_back({tr("payroll.collected_base"), amount_cell(calc.assiette)});
        rows.push_back({tr("payroll.rate"), snap.taux ? percent(snap.taux->to_qstring()) : DASH});
    } else if (calc.mode == pay_mode::HEURE) {
        rows.push_back(
            {tr("payroll.validated_hours"), calc.heures ? calc.heures->quantize(2).to_qstring() : DASH});
        // The hourly amount as its rate column keeps it.
        rows.push_back({tr("payroll.hourly_rate"), calc.taux_ou_tarif
                                                       ? pdf_base::pdf_amount(*calc.taux_ou_tarif)
                                                       : QStringLiteral("\u2014")});
    }
    rows.push_back({tr("payroll.mode_amount"), amount_cell(snap.montant_mode)});
    rows.push_back({tr("payroll.bonuses"), pdf_base::signed_amount(plus, snap.primes.decimal())});
    rows.push_back({tr("payroll.allowances"), pdf_base::signed_amount(plus, snap.indemnites.decimal())});
    rows.push_back({tr("payroll.deductions"), pdf_base::signed_amount(minus, snap.retenues.decimal())});
    rows.push_back({tr("payroll.computed"), amount_cell(calc.montant_calcule)});
    // From here the figures come from the current summary, so the same computation can print
    // different advances, payments and rest at a later date.
    rows.push_back({tr("payroll.advances"), pdf_base::signed_amount(minus, sum.avances.decimal())});
    rows.push_back({tr("payroll.paid"), pdf_base::signed_amount(minus, sum.paye.decimal())});
    rows.push_back({tr("payroll.rest"), amount_cell(sum.reste())});
    return rows;
}

// One row per percentage line, in the computation's order, named as the pay screen names it.
std::vector<Row> detail_rows(const std::vector<tps::reads::PercentageRow>& lines) {
    std::vector<Row> rows;
    rows.reserve(lines.size());
    // The binding follows the order of the fields in PercentageRow: the line, the student's name,
    // the group's name. Reordering that type would swap the columns.
    for (const auto& [l, student, group] : lines)
        rows.push_back({student, group, amount_cell(l.montant_encaisse),
                        percent(l.taux.quantize(2, Rounding::HalfEven).to_qstring()),
                        amount_cell(l.montant_remuneration)});
    return rows;
}

}  // namespace

// One row per teacher of the month's overview, each kept beside its mode label until the sort is
// done. An overview with no teacher still prints a table, with the dash row that month_state_pdf
// adds.
QString teachers_month_state_pdf(db::Session& s, const QString& mois, const QString& path,
                                 const services::Actor& actor) {
    // Required before anything is read, so a refused actor causes no query and no file.
    actor.require(perm::PAIE_ENSEIGNANTS_VOIR);
    // The label is held apart from the cells so that the sort does not depend on the position of
    // the mode column.
    struct Line {
        QString mode;  // as shown
        Row row;
    };
    std::vector<Line> lines;
    for (const auto& [teacher, sum] : tps::ledger.month_overview(s, actor, mois)) {
        // A month without a mode has no code to translate, so the dash stands in for the label,
        // both in the cell and as the sort key.
        const QString mode = sum.mode ? mode_label(*sum.mode) : DASH;
        lines.push_back({mode,
                         {teacher.nom_complet(), mode, amount_cell(sum.calcule), amount_cell(sum.avances),
                          amount_cell(sum.paye), amount_cell(sum.reste()), status_label(sum.statut)}});
    }
    // Grouped by the mode as shown, by character codes: the dash of the months not computed comes
    // after every Latin or Arabic label. Stable, so each group keeps the family-name order.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const Line& a, const Line& b) { return a.mode < b.mode; });
    // The sort key has served its purpose; the cells are moved out in their final order and
    // `lines` is not used again.
    std::vector<Row> rows;
    rows.reserve(lines.size());
    for (auto& l : lines) rows.push_back(std::move(l.row));
    // Seven headers for the seven cells built above; a column added to one must be added to the
    // other at the same place.
    return pay_documents::month_state_pdf(
        s, actor, path, tr("reports.teachers_state", {{"month", mois}}),
        i18n::tr_all({"nav.teachers", "payroll.mode", "payroll.computed", "payroll.advances", "payroll.paid",
                      "payroll.rest", "common.status"}),
        std::move(rows), ENTITY, "etat_mensuel", mois);
}

// The period identifier leads to the teacher and the month, and these two lead to the details. The
// page then takes one of two forms: a sentence saying that the month is not computed, or the
// amounts with, where there are any, the percentage lines. Header, identity and signature are
// common to both.
QString teacher_statement_pdf(db::Session& s, std::int64_t period_id, const QString& path,
                              const services::Actor& actor) {
    actor.require(perm::PAIE_ENSEIGNANTS_VOIR);
    // The period is read first because both the teacher and the month come from it.
    const auto period = tps::ledger.period_by_id(s, period_id);
    const auto teacher = tps::ledger.person_by_id(s, period.enseignant_id);
    const auto sum = tps::ledger.summary(s, period_id);
    // The month as the pay screen shows it: its current computation and percentage lines named.
    const auto month = tps::reads::month_detail(s, teacher.id, period.mois);
    // A reference into `month`, which must therefore live until the rows are built.
    const auto& calc = month.calc;

    pdf_base::Story story =
        pdf_base::header_flowables(s, tr("reports.teacher_statement", {{"month", period.mois}}));
    story.push_back(pdf_base::kv_table(
        {{tr("groups.teacher"), QStringLiteral("%1 (%2)").arg(teacher.nom_complet(), teacher.code)},
         {tr("payroll.month"), period.mois},
         {tr("payroll.mode"), sum.mode ? mode_label(*sum.mode) : DASH},
         {tr("common.status"), status_label(sum.statut)}}));

    // Without a computation there is no snapshot to print, so amount_rows must not be reached.
    if (!calc) {
        story.push_back(std::make_unique<pdf_base::Paragraph>(pdf_base::esc(tr("payroll.not_computed")),
                                                              pdf_base::styles().normal));
    } else {
        pay_documents::vertical_space(story, 4);
        story.push_back(
            pdf_base::data_table(i18n::tr_all({"finance.label", "payroll.amount"}), amount_rows(*calc, sum)));
        // Tested here so that no heading is printed above an empty table.
        if (!month.lines.empty()) {
            heading(story, tr("payroll.pct_details"));
            story.push_back(
                pdf_base::data_table(i18n::tr_all({"nav.students", "groups.name", "payroll.collected",
                                                   "payroll.rate", "payroll.amount"}),
                                     detail_rows(month.lines)));
        }
    }
    // Added after both branches, so a month not computed can be signed too.
    pay_documents::signature(story);
    return pay_documents::print(
        s, actor, path, std::move(story),
        {QStringLiteral("IMPRESSION"), ENTITY, period_id, Json{{"document", "etat"}}});
}

// Fills a FixedPayslip and leaves the layout to fixed_payslip_pdf. The identity block differs from
// the teacher's in that it carries the driver's `cin` and no pay mode.
QString driver_payslip_pdf(db::Session& s, std::int64_t period_id, const QString& path,
                           const services::Actor& actor) {
    actor.require(perm::PAIE_CHAUFFEURS_VOIR);
    const auto period = dps::ledger.period_by_id(s, period_id);
    const auto driver = dps::ledger.person_by_id(s, period.chauffeur_id);
    // The month as the pay tab shows it: its figures, lines and settlements.
    const auto month = services::payroll::reads::driver_month(s, actor, driver.id, period.mois);
    const auto& sum = *month.figures;

    pay_documents::FixedPayslip slip;
    slip.title = tr("reports.driver_payslip", {{"month", period.mois}});
    slip.identity = {
        {tr("transport.driver"), QStringLiteral("%1 (%2)").arg(driver.nom_complet(), driver.code)},
        {tr("parents.cin"), driver.cin},
        {tr("payroll.month"), period.mois},
        {tr("common.status"), status_label(sum.statut)}};
    slip.pay = pay_documents::fixed_pay(sum);
    // Copied in the order the month gives them, which is the order printed.
    slip.lines = pay_documents::pay_lines(month.elements);
    // In the order they were recorded.
    for (const auto& r : month.payments)
        if (r.statut == status::VALIDE) slip.settlements.push_back(pay_documents::settlement(r));
    // The record names the period itself, unlike the month state, which has no single period to
    // point to.
    return pay_documents::fixed_payslip_pdf(
        s, actor, path, slip,
        {QStringLiteral("IMPRESSION"), QString::fromLatin1(dps::Book::period_table), period_id,
         Json{{"document", "bulletin"}}});
}

// Drivers have no pay mode, so there is nothing to group by and the rows keep the order of the
// overview.
QString drivers_month_state_pdf(db::Session& s, const QString& mois, const QString& path,
                                const services::Actor& actor) {
    actor.require(perm::PAIE_CHAUFFEURS_VOIR);
    std::vector<Row> rows;
    // The pay is reduced to the common fixed-salary figures first, so the six cells are formatted
    // by the same code for every fixed salary.
    for (const auto& [driver, sum] : dps::ledger.month_overview(s, actor, mois))
        rows.push_back(pay_documents::fixed_pay_row(driver.nom_complet(), pay_documents::fixed_pay(sum)));
    return pay_documents::month_state_pdf(
        s, actor, path, tr("reports.drivers_state", {{"month", mois}}),
        i18n::tr_all({"transport.driver", "payroll.net_due", "payroll.advances", "payroll.paid",
                      "payroll.rest", "common.status"}),
        std::move(rows), QString::fromLatin1(dps::Book::period_table), "etat_mensuel", mois);
}

}  // namespace darsova::reports::payroll_reports
