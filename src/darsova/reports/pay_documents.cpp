/*
 * Assembles pay documents as stories of PDF elements and sends them through one common exit,
 * print, which has them written and recorded. The month state and the fixed payslip both start
 * from the centre header, add their tables, then move the story into print. Small helpers append
 * to a story passed by reference, so the order of the calls is the order on the page. No right is
 * checked here: a caller must do so before it reads pay data.
 */
#include "darsova/reports/pay_documents.h"

#include <memory>
#include <utility>

#include "darsova/database/stored_codes.h"
#include "darsova/foundation/date_text.h"
#include "darsova/foundation/json.h"
#include "darsova/i18n/translation.h"
#include "darsova/reports/staff_reports.h"

namespace darsova::reports::pay_documents {

namespace {

using i18n::tr;
using pdf_base::Row;
using staff_reports::amount_cell;

void space_mm(pdf_base::Story& story, double millimetres) {
    story.push_back(std::make_unique<pdf_base::Spacer>(0, pdf_base::mm(millimetres)));
}

}  // namespace

QString status_label(const QString& code) {
    return tr(QStringLiteral("payroll.st_%1").arg(code));
}

void heading(pdf_base::Story& story, const QString& text) {
    story.push_back(std::make_unique<pdf_base::Paragraph>(pdf_base::esc(text), pdf_base::styles().h2));
}

void vertical_space(pdf_base::Story& story, double millimetres) {
    space_mm(story, millimetres);
}

void signature(pdf_base::Story& story) {
    space_mm(story, 10);
    story.push_back(std::make_unique<pdf_base::Paragraph>(pdf_base::esc(tr("reports.signature")),
                                                          pdf_base::styles().normal));
}

// `rows` is taken by value so that the dash row can be added without touching the caller's data.
// Four headers and no row give a dash followed by three empty cells.
std::unique_ptr<pdf_base::Table> table_or_dash(const QStringList& headers, std::vector<Row> rows) {
    if (rows.empty()) {
        Row dash(static_cast<std::size_t>(headers.size()), QString());
        // With no headers the row has no cell to write to.
        if (!dash.empty()) dash[0] = DASH;
        rows.push_back(std::move(dash));
    }
    return pdf_base::data_table(headers, rows);
}

// The story is owned here and moved into build when the callback runs, so the callback can produce
// the document only once.
QString print(db::Session& s, const services::Actor& actor, const QString& path, pdf_base::Story story,
              const DocumentRecord& record) {
    // The file is put at `path` only once its record is committed.
    write_document(
        s, actor, path, [&](const QString& temporary) { pdf_base::build(temporary, std::move(story)); },
        record);
    return path;
}

// The record's identifier stays empty because the document covers a whole month, not a single
// period; `mois` in its details tells which one.
QString month_state_pdf(db::Session& s, const services::Actor& actor, const QString& path,
                        const QString& title, const QStringList& headers, std::vector<Row> rows,
                        const QString& entity, const char* document, const QString& mois) {
    pdf_base::Story story = pdf_base::header_flowables(s, title);
    story.push_back(table_or_dash(headers, std::move(rows)));
    return print(s, actor, path, std::move(story),
                 {QStringLiteral("IMPRESSION"),
                  entity,
                  {},
                  Json{{"document", document}, {"mois", mois.toStdString()}}});
}

// The order of the six cells must match the headers the caller gives to month_state_pdf.
Row fixed_pay_row(const QString& name, const FixedPay& pay) {
    return {name,
            amount_cell(pay.net_du),
            amount_cell(pay.avances),
            amount_cell(pay.paye),
            amount_cell(pay.reste),
            status_label(pay.statut)};
}

// Prints the figures as they stand in `slip` without adding them up again, so the caller must
// supply consistent amounts and put lines and settlements in the order wanted.
QString fixed_payslip_pdf(db::Session& s, const services::Actor& actor, const QString& path,
                          const FixedPayslip& slip, const DocumentRecord& record) {
    const auto minus = QStringLiteral("-");
    pdf_base::Story story = pdf_base::header_flowables(s, slip.title);
    story.push_back(pdf_base::kv_table(slip.identity));
    space_mm(story, 4);

    // The table reads from top to bottom as a calculation: base, signed lines, net due, then what
    // is taken off it and what remains. A slip with two lines gives seven rows.
    std::vector<Row> amounts{{tr("payroll.base_salary"), amount_cell(slip.pay.base)}};
    for (const auto& l : slip.lines) {
        // The sign comes from the kind of line alone; every kind other than RETENUE is shown as an
        // addition.
        const QString sign = l.type == pay_element::RETENUE ? minus : QStringLiteral("+");
        amounts.push_back(
            {tr(QStringLiteral("payroll.el_%1").arg(l.type)) + QStringLiteral(" : ") + l.libelle,
             pdf_base::signed_amount(sign, l.montant.decimal())});
    }
    amounts.push_back({tr("payroll.net_due"), amount_cell(slip.pay.net_du)});
    amounts.push_back({tr("payroll.advances"), pdf_base::signed_amount(minus, slip.pay.avances.decimal())});
    amounts.push_back({tr("payroll.paid"), pdf_base::signed_amount(minus, slip.pay.paye.decimal())});
    amounts.push_back({tr("payroll.rest"), amount_cell(slip.pay.reste)});
    // This table needs no dash row, since the base salary row is there even when the slip has no
    // lines.
    story.push_back(pdf_base::data_table(i18n::tr_all({"finance.label", "payroll.amount"}), amounts));
    space_mm(story, 4);

    heading(story, tr("payroll.tab_payments"));
    std::vector<Row> settlements;
    for (const auto& r : slip.settlements)
        settlements.push_back(
            {date_text(r.date), amount_cell(r.montant), r.mode, r.reference.value_or(QString())});
    // A month without settlements still shows the table, with a dash in the date column.
    story.push_back(
        table_or_dash(i18n::tr_all({"common.date", "payroll.amount", "finance.mode", "finance.reference"}),
                      std::move(settlements)));
    space_mm(story, 10);

    story.push_back(std::make_unique<pdf_base::Paragraph>(pdf_base::esc(tr("reports.signature")),
                                                          pdf_base::styles().normal));
    return print(s, actor, path, std::move(story), record);
}

}  // namespace darsova::reports::pay_documents
