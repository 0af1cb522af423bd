/*
 * Gathers staff pay figures from the ledger and the pay tab's reader and reshapes them for
 * pay_documents, which lays out and writes the files. The payslip starts from a period identifier
 * and finds the person and month through it, while the month state starts from a month and walks
 * its overview. Both check the same view permission first and record against the same table.
 */
#include "darsova/reports/staff_pay_reports.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "darsova/database/models/staff.h"
#include "darsova/database/stored_codes.h"
#include "darsova/foundation/json.h"
#include "darsova/i18n/translation.h"
#include "darsova/reports/pay_documents.h"
#include "darsova/reports/staff_reports.h"
#include "darsova/services/payroll/pay_tab_reads.h"
#include "darsova/services/staff_pay/pay_months.h"

namespace darsova::reports::staff_pay_reports {

namespace {

using i18n::tr;
namespace sps = services::staff_pay;

// Table name and permission are both taken from the ledger's Book type, so the audit record and
// the access check follow it if either changes there.
const QString ENTITY = QString::fromLatin1(sps::Book::period_table);
const QString VIEW = QString::fromLatin1(sps::Book::view);

}  // namespace

QString staff_payslip_pdf(db::Session& s, std::int64_t period_id, const QString& path,
                          const services::Actor& actor) {
    actor.require(VIEW);
    // The order matters: the period gives the person's identifier, and the two together give the
    // month to read. The caller therefore passes neither person nor month, and they can't disagree
    // with the period.
    const auto period = sps::ledger.period_by_id(s, period_id);
    const auto person = sps::ledger.person_by_id(s, period.personnel_id);
    // The month as the pay tab shows it: its figures, lines and settlements.
    const auto month = services::payroll::reads::staff_month(s, actor, person.id, period.mois);
    const auto& sum = *month.figures;

    pay_documents::FixedPayslip slip;
    // The month is put into the title as stored, with no date formatting.
    slip.title = tr("reports.staff_payslip", {{"month", period.mois}});
    slip.identity = {{tr("staff.person"), QStringLiteral("%1 (%2)").arg(person.nom_complet(), person.code)},
                     {tr("staff.type"), tr(staff_reports::staff_type_key(person.categorie))},
                     {tr("parents.cin"), person.cin.value_or(QString())},
                     {tr("payroll.month"), period.mois},
                     {tr("common.status"), pay_documents::status_label(sum.statut)}};
    slip.pay = pay_documents::fixed_pay(sum);
    slip.lines = pay_documents::pay_lines(month.elements);
    // Newest first, as the person's list of settlements reads: by date, then the latest recorded.
    auto valid = month.payments;
    // Works on a copy, since `month` is const. Settlements in any other status are left off the
    // slip.
    std::erase_if(valid, [](const auto& r) { return r.statut != status::VALIDE; });
    // The identifier settles equal dates, which std::sort alone would leave in no fixed order.
    // Settlements 7 of the 5th, 3 of the 12th and 9 of the 12th come out as 9, 3, 7.
    std::sort(valid.begin(), valid.end(),
              [](const auto& a, const auto& b) { return a.date != b.date ? a.date > b.date : a.id > b.id; });
    for (const auto& r : valid) slip.settlements.push_back(pay_documents::settlement(r));
    return pay_documents::fixed_payslip_pdf(
        s, actor, path, slip,
        {QStringLiteral("IMPRESSION"), ENTITY, period_id, Json{{"document", "bulletin_personnel"}}});
}

QString staff_month_state_pdf(db::Session& s, const QString& mois, const QString& path,
                              const services::Actor& actor, const QString& categorie) {
    actor.require(VIEW);
    // Rows keep the overview's order. A category that matches nobody leaves them empty, and the
    // document is still requested.
    std::vector<pdf_base::Row> rows;
    // The overview opens the month of every category; only the rows are filtered.
    for (const auto& [person, sum] : sps::ledger.month_overview(s, actor, mois))
        if (categorie.isEmpty() || person.categorie == categorie)
            rows.push_back(pay_documents::fixed_pay_row(person.nom_complet(), pay_documents::fixed_pay(sum)));
    // Its own title: the drivers' one would misname the document.
    return pay_documents::month_state_pdf(s, actor, path, tr("reports.staff_state", {{"month", mois}}),
                                          i18n::tr_all({"staff.name", "payroll.net_due", "payroll.advances",
                                                        "payroll.paid", "payroll.rest", "common.status"}),
                                          std::move(rows), ENTITY, "etat_personnel", mois);
}

}  // namespace darsova::reports::staff_pay_reports
