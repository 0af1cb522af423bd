// The two finance statements: the unpaid dues with their total, and the receipts of a period by
// mode, category, subject and day.
#include <algorithm>
#include <map>

#include "darsova/database/base.h"
#include "darsova/foundation/clock.h"
#include "darsova/foundation/date_text.h"
#include "darsova/i18n/translation.h"
#include "darsova/reports/finance_reports.h"
#include "darsova/reports/pdf_base.h"
#include "darsova/services/finance/due_categories.h"
#include "darsova/services/finance/reads.h"
#include "darsova/services/security/audit_journal.h"

namespace darsova::reports::finance_reports {

namespace {

using i18n::tr;
using i18n::Value;
namespace fin = services::finance;

const QString DASH = QStringLiteral("\u2014");

// The row shown when a table has no data: a dash in the first cell, the others empty. `columns`
// must be at least 1 and match the number of headings of the table it goes into.
pdf_base::Row placeholder(std::size_t columns) {
    pdf_base::Row row(columns);
    row[0] = DASH;
    return row;
}

// A section: its heading, then (label, amount) rows, largest amount first; equal amounts keep the
// order the report gives them.
void add_section(pdf_base::Story& flow, const char* title, std::vector<std::pair<QString, Total>> entries,
                 bool sort_by_amount = true) {
    // `title` is a translation key, not the text itself.
    flow.push_back(std::make_unique<pdf_base::Paragraph>(pdf_base::esc(tr(title)), pdf_base::styles().h2));
    // The comparison is reversed to put the largest first, and the stable sort keeps ties in
    // place: 200 (A), 500 (B), 200 (C) becomes B, A, C.
    if (sort_by_amount)
        std::stable_sort(entries.begin(), entries.end(),
                         [](const auto& a, const auto& b) { return b.second < a.second; });
    std::vector<pdf_base::Row> rows;
    for (const auto& [label, amount] : entries) rows.push_back({label, pdf_base::pdf_amount(amount)});
    if (rows.empty()) rows.push_back(placeholder(2));
    // The sort flag also picks the first heading: an unsorted section is taken to be a list of
    // days. Another kind of unsorted section would be headed as dates.
    const char* first_header = sort_by_amount ? "finance.label" : "common.date";
    flow.push_back(pdf_base::data_table({tr(first_header), tr("finance.amount")}, rows));
}

}  // namespace

QString unpaid_pdf(db::Session& s, const QString& path, const services::Actor& actor,
                   const fin::UnpaidFilter& filters) {
    // Checked before the query, so a refused actor causes no read.
    actor.require(perm::FINANCES_VOIR);
    const auto dues = fin::unpaid_dues(s, filters);

    // The day of printing, whatever reference date the filters carry.
    auto flow = pdf_base::header_flowables(
        s, tr("reports.unpaid") + QStringLiteral(" \u2014 ") + date_text(clock::today()));
    std::vector<pdf_base::Row> cells;
    cells.reserve(dues.rows.size());
    // One row per due, its eight cells in the order of the headings below. Each due must come with
    // its student, whose code, name, parent and telephone fill the first four.
    for (const auto& r : dues.rows) {
        cells.push_back({r.eleve->code, r.eleve->nom, r.eleve->parent, r.eleve->telephone, r.mois,
                         services::finance::due_category_label(r.categorie), pdf_base::pdf_amount(r.reste),
                         date_text(r.date_limite)});
    }
    // The dash goes into the printed cells only. The audit record counts dues.rows, so an empty
    // statement is recorded with 0 lines although the table shows one.
    if (cells.empty()) cells.push_back(placeholder(8));
    flow.push_back(pdf_base::data_table(
        {tr("students.code"), tr("nav.students"), tr("finance.parent"), tr("students.phone"),
         tr("finance.month"), tr("finance.category"), tr("finance.rest"), tr("finance.due_date")},
        cells));
    flow.push_back(std::make_unique<pdf_base::Spacer>(0, pdf_base::mm(4)));
    // The total comes from the same unpaid_dues result as the rows, so both reflect one reading
    // with the same filters.
    flow.push_back(pdf_base::total_flowable(tr("finance.total"), pdf_base::pdf_amount(dues.total)));

    // The identifier is left empty because the statement concerns a list of dues rather than one
    // record.
    build_with_transaction(
        s, actor, path, std::move(flow),
        {QStringLiteral("IMPRESSION"), QStringLiteral("ECHEANCES"), Value(),
         Json{{"document", "impayes"}, {"lignes", static_cast<long long>(dues.rows.size())}}});
    return path;
}

QString receipts_pdf(db::Session& s, const QDate& start, const QDate& end, const QString& path,
                     const services::Actor& actor) {
    actor.require(perm::FINANCES_VOIR);
    // The callback gives the report each subject's name from its French and Arabic labels, which
    // is why by_subject needs no lookup further down.
    const auto report = fin::receipts_report(
        s, start, end, [](const models::Matiere& m) { return i18n::label(m.libelle_fr, m.libelle_ar); });

    auto flow = pdf_base::header_flowables(
        s, tr("reports.receipts", {{"start", date_text(start)}, {"end", date_text(end)}}));
    flow.push_back(
        pdf_base::kv_table({{tr("finance.total"), pdf_base::pdf_amount(report.total)},
                            {tr("finance.payments_count"), QString::number(report.count)},
                            {tr("finance.cancelled_count"), QString::number(report.cancelled_count)}}));

    const auto mode_labels = fin::reads::mode_labels(s);
    // Each breakdown is turned into (label, amount) pairs, so add_section handles them all alike
    // and knows nothing of codes or dates.
    std::vector<std::pair<QString, Total>> by_mode, by_category, by_subject, by_day;
    for (const auto& [code, amount] : report.by_mode) {
        const auto it = mode_labels.find(code);
        // A mode code without a label is printed as the code itself, so its amount stays in the
        // section.
        by_mode.emplace_back(it == mode_labels.end() ? code : it->second, amount);
    }
    for (const auto& [code, amount] : report.by_category)
        by_category.emplace_back(services::finance::due_category_label(code), amount);
    for (const auto& [subject, amount] : report.by_subject) by_subject.emplace_back(subject, amount);
    // The days become display text here and can no longer be sorted as dates afterwards. The order
    // of the report is therefore kept, and the section is added with sorting off.
    for (const auto& [day, amount] : report.by_day) by_day.emplace_back(date_text(day), amount);
    add_section(flow, "finance.by_mode", std::move(by_mode));
    add_section(flow, "finance.by_category", std::move(by_category));
    add_section(flow, "finance.by_subject", std::move(by_subject));
    add_section(flow, "finance.by_day", std::move(by_day), false);  // in date order

    // The record holds the period in ISO form, such as "2027-02-01", independent of the display
    // format used in the title.
    build_with_transaction(s, actor, path, std::move(flow),
                           {QStringLiteral("IMPRESSION"), QStringLiteral("PAIEMENTS"), Value(),
                            Json{{"document", "recettes"},
                                 {"du", start.toString(Qt::ISODate).toStdString()},
                                 {"au", end.toString(Qt::ISODate).toStdString()}}});
    return path;
}

}  // namespace darsova::reports::finance_reports
