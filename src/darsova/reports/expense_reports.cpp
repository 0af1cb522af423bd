/*
 * Builds two PDF statements: the expenses of a period, and the cost of staff over a list of
 * months. The figures come ready from the services, which also decide what the actor may see; the
 * code here formats them, translates stored codes into labels and lays out the tables. Both
 * functions end in write_document, which receives the rendering callback together with the journal
 * record of the print.
 */
#include "darsova/reports/expense_reports.h"

#include <set>
#include <string>
#include <utility>

#include "darsova/database/models/finance.h"
#include "darsova/foundation/date_text.h"
#include "darsova/foundation/json.h"
#include "darsova/i18n/translation.h"
#include "darsova/reports/document_record.h"
#include "darsova/reports/pdf_base.h"
#include "darsova/services/expenses/reads.h"
#include "darsova/services/payroll/staff_costs.h"

namespace darsova::reports::expense_reports {

namespace {

using i18n::tr;
using i18n::Value;
namespace es = services::expenses;
namespace prl = services::payroll;

const QString DASH = QStringLiteral("\u2014");
// Followed by a source code of the journal ("expenses.src_DEPENSE", ...).
const QString SOURCE_PREFIX = QStringLiteral("expenses.src_");
// Followed by a pay period's payment status ("payroll.st_NON_CALCULEE", ...).
const QString PAY_STATUS_PREFIX = QStringLiteral("payroll.st_");

// The row for a table without data. It needs at least one column, since the first cell is written
// unchecked, and the count should equal the number of headers of the table it goes into.
pdf_base::Row dash_row(std::size_t columns) {
    pdf_base::Row row(columns);
    row[0] = DASH;
    return row;
}

// Takes text that is already translated; callers apply tr themselves.
void add_heading(pdf_base::Story& story, const QString& text) {
    story.push_back(std::make_unique<pdf_base::Paragraph>(pdf_base::esc(text), pdf_base::styles().h2));
}

// Shared by the group totals and the combined totals, so that both show the same five lines in the
// same order.
std::vector<std::pair<Value, Value>> totals_rows(const prl::Totals& t) {
    return {{tr("overview.due"), pdf_base::pdf_amount(t.due)},
            {tr("payroll.advances"), pdf_base::pdf_amount(t.advances)},
            {tr("payroll.paid"), pdf_base::pdf_amount(t.paid)},
            {tr("payroll.rest"), pdf_base::pdf_amount(t.rest)},
            {tr("overview.open_advances"), pdf_base::pdf_amount(t.open_advances)}};
}

// The set only tells whether one distinct month is present; it does not sort. Months A, A give the
// one-month text, and A, B, C give "A → C". The ends are the first and last as passed, so the
// caller's order matters and gaps do not show. An empty list gives an empty text, which also keeps
// front and back valid below.
QString period_text(const std::vector<QString>& months) {
    if (months.empty()) return {};
    if (std::set<QString>(months.begin(), months.end()).size() == 1)
        return tr("reports.one_month", {{"month", months.front()}});
    return months.front() + QStringLiteral(" \u2192 ") + months.back();
}

}  // namespace

QString expenses_pdf(db::Session& s, const QDate& start, const QDate& end, const QString& path,
                     const services::Actor& actor) {
    actor.require(perm::DEPENSES_VOIR);

    // The expenses tab's journal of the period, every line the actor may see (salaried-staff pay
    // needs its own right besides both teacher and driver pay rights), in date order: its totals
    // by category, largest first, equal totals in the order of their first line of the statement.
    es::reads::JournalFilter filter;
    filter.start = start;
    filter.end = end;
    filter.oldest_first = true;
    const auto journal = es::reads::journal(s, actor, filter);

    std::vector<pdf_base::Row> detail;
    detail.reserve(journal.lines.size());
    // Amounts become text here; the sums below are taken from the journal and not recomputed from
    // these rows.
    for (const auto& [l, category] : journal.lines)
        detail.push_back({date_text(l.date), category, l.label, l.beneficiary, pdf_base::pdf_amount(l.amount),
                          tr(SOURCE_PREFIX + l.source)});
    std::vector<pdf_base::Row> by_category;
    for (const auto& c : journal.by_category) by_category.push_back({c.label, pdf_base::pdf_amount(c.total)});
    // Added even when the journal is empty, so this table always has a row and only the detail
    // needs a placeholder.
    by_category.push_back({tr("finance.total"), pdf_base::pdf_amount(journal.total)});
    if (detail.empty()) detail.push_back(dash_row(6));

    auto story = pdf_base::header_flowables(
        s, tr("reports.expenses_state", {{"start", date_text(start)}, {"end", date_text(end)}}));
    add_heading(story, tr("finance.by_category"));
    story.push_back(pdf_base::data_table({tr("finance.category"), tr("finance.amount")}, by_category));
    add_heading(story, tr("expenses.detail"));
    story.push_back(
        pdf_base::data_table({tr("common.date"), tr("finance.category"), tr("expenses.description"),
                              tr("expenses.beneficiary"), tr("finance.amount"), tr("expenses.source")},
                             detail));
    story.push_back(std::make_unique<pdf_base::Spacer>(0, pdf_base::mm(4)));
    story.push_back(std::make_unique<pdf_base::Paragraph>(pdf_base::esc(tr("expenses.no_double_note")),
                                                          pdf_base::styles().small));

    // The record keeps the bounds as ISO dates, apart from the display form used in the title: a
    // period starting on 1 March 2024 is stored with "du" as "2024-03-01". The callback moves the
    // story out, so it can render only once.
    write_document(s, actor, path,
                   [&](const QString& temporary) { pdf_base::build(temporary, std::move(story)); },
                   {QStringLiteral("IMPRESSION"), QStringLiteral("DEPENSES"), Value(),
                    Json{{"document", "etat_depenses"},
                         {"du", start.toString(Qt::ISODate).toStdString()},
                         {"au", end.toString(Qt::ISODate).toStdString()}}});
    return path;
}

QString staff_cost_pdf(db::Session& s, const std::vector<QString>& months, const QString& path,
                       const services::Actor& actor) {
    // Read before the check below, because the report's two flags tell which groups this actor is
    // shown.
    const auto report = prl::staff_cost(s, actor, months);
    // Seeing one group is enough to go on. An actor shown neither is held to the teachers' pay
    // right.
    if (!report.show_teachers && !report.show_drivers) actor.require(perm::PAIE_ENSEIGNANTS_VOIR);

    auto story = pdf_base::header_flowables(s, tr("reports.staff_cost", {{"period", period_text(months)}}));
    // Appends one staff group to the story: heading, lines by person and month, then the group's
    // totals. The story is captured by reference, so the order of the calls is the order on the
    // page.
    const auto section = [&](const char* heading, const std::vector<prl::StaffLine>& lines,
                             const prl::Totals& total) {
        add_heading(story, tr(heading));
        std::vector<pdf_base::Row> rows;
        rows.reserve(lines.size());
        for (const auto& l : lines)
            rows.push_back({l.person, l.mois, pdf_base::pdf_amount(l.due), pdf_base::pdf_amount(l.settled()),
                            pdf_base::pdf_amount(l.rest()), tr(PAY_STATUS_PREFIX + l.status)});
        // A visible group without lines still gets its table and totals.
        if (rows.empty()) rows.push_back(dash_row(6));
        // The state tells a month not computed yet (0 owed so far) from one computed to nothing.
        story.push_back(pdf_base::data_table({tr("overview.person"), tr("payroll.month"), tr("overview.due"),
                                              tr("payroll.paid"), tr("payroll.rest"), tr("common.status")},
                                             rows));
        story.push_back(std::make_unique<pdf_base::Spacer>(0, pdf_base::mm(2)));
        story.push_back(pdf_base::kv_table(totals_rows(total)));
    };
    // A group the actor may not see is left out with its heading, rather than shown as empty.
    if (report.show_teachers) section("overview.teachers", report.teachers, report.teachers_total);
    if (report.show_drivers) section("overview.drivers", report.drivers, report.drivers_total);
    add_heading(story, tr("overview.combined"));
    story.push_back(pdf_base::kv_table(totals_rows(report.combined())));

    // Starts as an array so that an empty list of months is recorded as [] and not as null. Months
    // are kept as passed, repeats included, even where the title names a single month.
    Json keys = Json::array();
    for (const auto& m : months) keys.push_back(m.toStdString());
    // Both statements are recorded on "DEPENSES" without a row identifier, so the "document" value
    // is what tells them apart in the journal.
    write_document(s, actor, path,
                   [&](const QString& temporary) { pdf_base::build(temporary, std::move(story)); },
                   {QStringLiteral("IMPRESSION"), QStringLiteral("DEPENSES"), Value(),
                    Json{{"document", "cout_personnel"}, {"mois", keys}}});
    return path;
}

}  // namespace darsova::reports::expense_reports
