/*
 * Reads a period's receipts in one query and spreads them over a summary line and four two-column
 * tables of amounts. refresh() brings the report and the mode labels out of the session as one
 * Statement, and rows_of() turns each of the report's groupings into table rows. pdf() uses none
 * of this: it passes the dates to the report builder, which gets a session of its own to work
 * from.
 */
#include "darsova/ui/modules/finance/receipts_statement_tab.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <map>

#include "darsova/foundation/clock.h"
#include "darsova/i18n/translation.h"
#include "darsova/reports/finance_reports.h"
#include "darsova/services/finance/due_categories.h"
#include "darsova/services/finance/reads.h"
#include "darsova/services/finance/receivables.h"
#include "darsova/ui/components/busy_cursor.h"
#include "darsova/ui/components/own_name.h"
#include "darsova/ui/components/page_documents.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/finance/finance_fields.h"

namespace darsova::ui::finance {

namespace {

using components::named;
namespace fin = services::finance;

// Holds all that refresh() needs once the session is done with, so the tables are filled without
// another read.
struct Statement {
    fin::ReceiptsReport report;
    std::map<QString, QString> mode_labels;  // code -> label, every mode, active or not
};

// Makes one row per entry, in the map's own iteration order: id_of gives the row's identifier,
// text_of the first cell, and the amount is formatted as the second. An empty map gives no rows,
// which clears the table it is set on.
template <class Map, class Id, class Text>
std::vector<components::TableRow> rows_of(const Map& amounts, Id id_of, Text text_of) {
    std::vector<components::TableRow> rows;
    rows.reserve(amounts.size());
    for (const auto& [key, amount] : amounts)
        rows.emplace_back(id_of(key), std::vector<i18n::Value>{text_of(key), components::fmt_money(amount)});
    return rows;
}

}  // namespace

ReceiptsTab::ReceiptsTab(components::AppContext& context, QWidget* parent) : QWidget(parent), ctx(context) {
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    const QDate today = clock::today();
    // Opens on the current month up to today, both dates taken from the same reading of the clock.
    d1 = named(date_edit(QDate(today.year(), today.month(), 1)), "receipts_from");
    d2 = named(date_edit(today), "receipts_to");
    btn_print = named(new QPushButton(i18n::tr("finance.print_receipts")), "receipts_print");
    components::allow(btn_print, ctx.actor.can(perm::DOCUMENTS_VOIR));
    connect(btn_print, &QPushButton::clicked, this, [this] { components::guarded(this, [this] { pdf(); }); });
    row->addWidget(new QLabel(i18n::tr("finance.from")));
    row->addWidget(d1);
    row->addWidget(new QLabel(i18n::tr("finance.to")));
    row->addWidget(d2);
    row->addWidget(btn_print);
    row->addStretch(1);
    layout->addLayout(row);

    summary = new QLabel;
    summary->setObjectName(QStringLiteral("SectionTitle"));
    // The object name is already taken by the theme's style, so the name used to find the label is
    // set separately.
    components::own_name(summary, "receipts_summary");
    layout->addWidget(summary);

    auto* grid = new QGridLayout;
    const auto table = [&](const char* title, const char* first, const char* name, int i) {
        auto* t =
            named(new components::DataTable(i18n::tr_all({first, "finance.amount"}), nullptr, false), name);
        auto* box = new QVBoxLayout;
        auto* caption = new QLabel(i18n::tr(title));
        caption->setObjectName(QStringLiteral("PageTitle"));
        box->addWidget(caption);
        box->addWidget(t);
        // Fills a grid two tables wide, left to right: index 2 gives row 1, column 0, and index 3
        // gives row 1, column 1.
        grid->addLayout(box, i / 2, i % 2);
        return t;
    };
    t_mode = table("finance.by_mode", "finance.mode", "receipts_by_mode", 0);
    t_cat = table("finance.by_category", "finance.category", "receipts_by_category", 1);
    t_subj = table("finance.by_subject", "groups.subject", "receipts_by_subject", 2);
    t_day = table("finance.by_day", "common.date", "receipts_by_day", 3);
    layout->addLayout(grid, 1);
}

void ReceiptsTab::refresh() {
    const QDate start = d1->date(), end = d2->date();
    const auto read = components::query(
        [&](db::Session& s) {
            // The read is done before refresh() goes on, with the window waiting; the cursor lasts
            // until the lambda returns.
            components::BusyCursor busy;
            Statement out;
            // The subject's label is chosen between its French and Arabic forms through this
            // callback, so the report comes back with subjects already named for display.
            out.report = fin::receipts_report(s, start, end, [](const models::Matiere& m) {
                return i18n::label(m.libelle_fr, m.libelle_ar);
            });
            out.mode_labels = fin::reads::mode_labels(s);
            return out;
        },
        this);
    if (!read) return;  // shown by query; the tab keeps what it showed
    const auto& r = read->report;
    summary->setText(i18n::tr(
        "finance.receipts_summary",
        {{"total", components::fmt_money(r.total)}, {"n", r.count}, {"cancelled", r.cancelled_count}}));
    // Shared by the three tables whose keys are strings already; days need their own conversion.
    const auto same = [](const QString& key) { return QVariant(key); };
    t_mode->set_rows(rows_of(r.by_mode, same, [&](const QString& code) {
        // A mode without a label shows its code instead of an empty cell. find() is needed because
        // the statement is const here, and operator[] would insert missing codes.
        const auto it = read->mode_labels.find(code);
        return it == read->mode_labels.end() ? code : it->second;
    }));
    t_cat->set_rows(rows_of(r.by_category, same,
                            [](const QString& code) { return services::finance::due_category_label(code); }));
    // The key is already the label picked during the read, so it serves as both identifier and
    // text.
    t_subj->set_rows(rows_of(r.by_subject, same, [](const QString& label) { return label; }));
    // The identifier is the ISO form, independent of how dates are displayed: 5 March 2024 gives
    // "2024-03-05", while the cell shows what fmt_date() makes of it.
    t_day->set_rows(rows_of(
        r.by_day, [](const QDate& day) { return QVariant(day.toString(Qt::ISODate)); },
        [](const QDate& day) { return components::fmt_date(day); }));
}

void ReceiptsTab::pdf() {
    // The period in the fields now, even when the statement shown is of an earlier one.
    const QDate start = d1->date(), end = d2->date();
    // Dates and actor are captured by value, so the job holds no reference to the tab. It receives
    // the dates, not the rows shown, so payments recorded since the last refresh() can make the
    // PDF differ from the tables.
    components::print_pdf(this, i18n::tr("finance.print_receipts"), QStringLiteral("etat_recettes.pdf"),
                          [start, end, actor = ctx.actor](db::Session& s, const QString& path) {
                              return reports::finance_reports::receipts_pdf(s, start, end, path, actor);
                          });
}

}  // namespace darsova::ui::finance
