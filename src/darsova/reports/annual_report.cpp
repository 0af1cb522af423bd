/*
 * Gathers one school year's figures in a single read and lays them out as a list of PDF blocks:
 * summary, month table, receipts by category and, for some actors, outflows by category. Blocks
 * appear in the order they are pushed onto the story. write_document then runs the PDF builder on
 * the finished story and journals the document, so a new section has to be pushed before that
 * call.
 */
#include "darsova/reports/annual_report.h"

#include <map>
#include <utility>
#include <vector>

#include "darsova/foundation/errors.h"
#include "darsova/foundation/json.h"
#include "darsova/i18n/translation.h"
#include "darsova/reports/document_record.h"
#include "darsova/reports/finance_reports.h"
#include "darsova/reports/list_document_parts.h"
#include "darsova/reports/pdf_base.h"
#include "darsova/services/expenses/money_out_journal.h"
#include "darsova/services/expenses/reads.h"
#include "darsova/services/finance/due_categories.h"
#include "darsova/services/pedagogy/structure_reads.h"
#include "darsova/services/statistics/finance.h"

namespace darsova::reports::annual_report {

using i18n::tr;
using list_document_parts::placeholder_row;
using list_document_parts::section_title;
using pdf_base::Row;

namespace {

// Takes a translation key, not a translated text: the key of the receipts series gives the common
// "by category" heading, a dash, then that series' own name.
QString by_category_title(const char* series_key) {
    return tr("finance.by_category") + QStringLiteral(" \u2014 ") + tr(series_key);
}

}  // namespace

// The returned path is the one passed in, not a sign that the file is already there: it appears
// when the session commits or, under a StagingScope, after the staged documents are recorded.
QString annual_financial_pdf(db::Session& s, std::int64_t annee_id, const QString& path,
                             const services::Actor& actor) {
    // Comes before the year is looked up, so an actor without the right cannot tell an unknown
    // year from a known one.
    actor.require(perm::FINANCES_VOIR);
    const auto year = services::pedagogy::reads::find_school_year(s, annee_id);
    // The year is dereferenced below for the title and for the journal details, so nothing may
    // continue without one.
    if (!year) throw NotFound(QStringLiteral("ANNEES_SCOLAIRES"), annee_id);
    // One read for every figure: the money-out journal serves both the months and the categories,
    // the latter largest first, equal totals in the journal's order (the most recent outflow first).
    auto figures =
        services::statistics::annual_finance(s, annee_id, services::expenses::CategoryOrder::Largest);
    // A reference into figures, which stays whole because its category lists are read further
    // down.
    const auto& f = figures.monthly;

    pdf_base::Story story = pdf_base::header_flowables(
        s, tr("reports.annual_financial", {{"year", year->libelle}}), /*wide=*/true);
    using services::statistics::series_total;
    // Summed once and used both in the summary and in the last row of the month table, so the two
    // places cannot disagree.
    const Total billed = series_total(f.billed), receipts = series_total(f.receipts),
                outflows = series_total(f.outflows), outstanding = series_total(f.outstanding);
    story.push_back(
        pdf_base::kv_table({{tr("statistics.billed"), pdf_base::pdf_amount(billed)},
                            {tr("dashboard.series_receipts"), pdf_base::pdf_amount(receipts)},
                            {tr("dashboard.series_expenses"), pdf_base::pdf_amount(outflows)},
                            {tr("statistics.balance"), pdf_base::pdf_amount(f.total_balance())},
                            {tr("statistics.outstanding_now"), pdf_base::pdf_amount(outstanding)}}));

    story.push_back(section_title(tr("statistics.by_month")));
    std::vector<Row> months;
    // One more than the months, for the total row: 12 months make 13 rows.
    months.reserve(static_cast<std::size_t>(f.months.size()) + 1);
    // The loop is bounded by the month labels alone, so every series must hold a value for each
    // label. The second index only converts Qt's signed size to the unsigned one used for the
    // amounts.
    for (qsizetype i = 0; i < f.months.size(); ++i) {
        const auto k = static_cast<std::size_t>(i);
        months.push_back({f.months[i], pdf_base::pdf_amount(f.billed[k]), pdf_base::pdf_amount(f.receipts[k]),
                          pdf_base::pdf_amount(f.outflows[k]), pdf_base::pdf_amount(f.balance(k)),
                          pdf_base::pdf_amount(f.outstanding[k])});
    }
    // Added even when there are no months, which is why this table needs no placeholder row,
    // unlike the category tables.
    months.push_back({tr("finance.total"), pdf_base::pdf_amount(billed), pdf_base::pdf_amount(receipts),
                      pdf_base::pdf_amount(outflows), pdf_base::pdf_amount(f.total_balance()),
                      pdf_base::pdf_amount(outstanding)});
    // The six headings follow the order of the cells pushed above; a column added or moved has to
    // change here, in the month rows and in the total row.
    story.push_back(pdf_base::data_table(
        i18n::tr_all({"finance.month", "statistics.billed", "dashboard.series_receipts",
                      "dashboard.series_expenses", "statistics.balance", "statistics.outstanding_now"}),
        months));

    // Shared by both category tables, and the reason their placeholder rows are asked for with 2.
    const QStringList two_columns = i18n::tr_all({"finance.category", "finance.amount"});
    story.push_back(section_title(by_category_title("dashboard.series_receipts")));
    std::vector<Row> received;
    for (const auto& [code, amount] : figures.receipts_by_category)
        received.push_back({services::finance::due_category_label(code), pdf_base::pdf_amount(amount)});
    if (received.empty()) received.push_back(placeholder_row(2));
    story.push_back(pdf_base::data_table(two_columns, received));

    // Without this right the whole section goes, title included, but the outflow totals and the
    // monthly outflow column above remain.
    if (actor.can(perm::DEPENSES_VOIR)) {
        std::map<QString, QString> labels;
        for (const auto& c : services::expenses::reads::categories_by_code(s))
            labels[c.code] = i18n::label(c.libelle_fr, c.libelle_ar);
        story.push_back(section_title(by_category_title("dashboard.series_expenses")));
        std::vector<Row> rows;
        for (const auto& [code, amount] : figures.outflows_by_category) {
            // A code that has no category label is printed as it stands, so its amount still shows
            // in the table.
            const auto l = labels.find(code);
            rows.push_back({l == labels.end() ? code : l->second, pdf_base::pdf_amount(amount)});
        }
        if (rows.empty()) rows.push_back(placeholder_row(2));
        story.push_back(pdf_base::data_table(two_columns, rows));
    }

    // The story is moved into the builder, so the callback can produce the document only once and
    // the story must not be used afterwards.
    write_document(s, actor, path,
                   [&](const QString& temporary) { pdf_base::build(temporary, std::move(story), true); },
                   {QStringLiteral("IMPRESSION"), QStringLiteral("PAIEMENTS"), i18n::Value(),
                    Json{{"document", "rapport_annuel"}, {"annee", year->libelle.toStdString()}}});
    return path;
}

}  // namespace darsova::reports::annual_report
