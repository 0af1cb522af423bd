/*
 * Shows one statistic at a time as a chart, a summary and a table, and exports that table to
 * Excel. A choice in the catalogue moves the hidden `kind` combo, whose change calls refresh; a
 * changed year or period leads there too. refresh reads short statistics at once and long ones in
 * the background, then show_read fills the years and show_view draws the result. set_table keeps
 * the headers and rows on show, which export_table writes without reading the statistic again. The
 * refresh counter ties a background result to the request that asked for it, so a late one cannot
 * replace a newer view.
 */
#include "darsova/ui/modules/statistics/statistics_page.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollArea>
#include <QSplitter>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "darsova/foundation/clock.h"
#include "darsova/i18n/translation.h"
#include "darsova/reports/excel.h"
#include "darsova/services/pedagogy/structure_reads.h"
#include "darsova/ui/components/background_task.h"
#include "darsova/ui/components/busy_cursor.h"
#include "darsova/ui/components/charts.h"
#include "darsova/ui/components/finance_pie.h"
#include "darsova/ui/components/own_name.h"
#include "darsova/ui/components/page_documents.h"
#include "darsova/ui/components/prompts.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/finance/finance_fields.h"
#include "darsova/ui/modules/statistics/statistics_catalog.h"
#include "darsova/ui/modules/statistics/statistics_views.h"

namespace darsova::ui::statistics {

namespace {

using components::named;

QString label_of(const QString& code) {
    return i18n::tr(QStringLiteral("statistics.") + code);
}

// What one refresh asks for: the statistic, the year chosen (none before the first read: the
// context's year) and the period.
struct Request {
    QString code;
    // Invalid when no year is known; read_statistic then falls back on the first year listed.
    QVariant chosen;
    QDate start, end;
};

}  // namespace

// What one refresh reads: the school years of the selector, the year the statistic is read for,
// and the statistic's view (none when it needs a year and there is none).
struct StatisticsRead {
    QDate start, end;  // the period asked for
    std::vector<services::Choice> years;
    std::optional<std::int64_t> year;
    std::optional<View> view;
};

namespace {

// Reads the years and the statistic in one session, so that the year used comes from the very list
// the selector will show. It touches no widget, since refresh also runs it off the window's
// thread.
StatisticsRead read_statistic(db::Session& s, const Request& r) {
    StatisticsRead out;
    out.start = r.start;
    out.end = r.end;
    out.years = services::pedagogy::reads::year_choices(s);
    const auto kept = std::find_if(out.years.begin(), out.years.end(), [&](const services::Choice& c) {
        // The validity test comes first because an invalid QVariant converts to 0, which would be
        // compared as if it were an id.
        return r.chosen.isValid() && c.id == r.chosen.toLongLong();
    });
    // A chosen year that is gone from the list gives way to the first one: with years 7 and 6
    // listed and 5 chosen, 7 is read. An empty list leaves the year unset.
    if (kept != out.years.end())
        out.year = kept->id;
    else if (!out.years.empty())
        out.year = out.years.front().id;
    // A statistic that needs a year is skipped without one, and the view stays unset; the others
    // are read all the same, with an empty year.
    if (out.year || !needs_year(r.code)) out.view = read_view(s, r.code, out.year, r.start, r.end);
    return out;
}

}  // namespace

StatisticsPage::StatisticsPage(components::AppContext& context, QWidget* parent)
    : QWidget(parent), ctx(context) {
    setObjectName(QStringLiteral("Page"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(components::page_header(i18n::tr("nav.statistics")));
    auto* body = new QHBoxLayout;
    body->setSpacing(12);
    layout->addLayout(body, 1);

    // Holds the current statistic for the whole page: its data is the code, its change starts the
    // refresh. It stays hidden, the catalogue being what the user sees.
    kind = named(new QComboBox(this), "statistics_kind");
    std::vector<components::ComboItem> items;
    for (const QString& code : offered_stats(ctx.actor)) items.push_back({label_of(code), code});
    components::fill_combo(kind, items);
    kind->hide();

    catalog = components::own_name(named(new QListWidget, "SubNav"), "statistics_catalog");
    catalog->setFixedWidth(230);
    // A long label wraps inside the fixed width rather than hiding its end behind a scroll bar.
    catalog->setWordWrap(true);
    catalog->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The catalogue copies the combo item by item, so row i in one is index i in the other; the
    // links in both directions rely on it.
    for (int i = 0; i < kind->count(); ++i) {
        auto* item = new QListWidgetItem(kind->itemText(i), catalog);
        item->setData(Qt::UserRole, kind->itemData(i));
    }
    catalog->setCurrentRow(0);
    // The row is -1 when the list has no current item; it is raised to 0, as -1 would leave the
    // combo without a statistic.
    connect(catalog, &QListWidget::currentRowChanged, this,
            [this](int row) { kind->setCurrentIndex(std::max(row, 0)); });
    body->addWidget(catalog);

    auto* column = new QVBoxLayout;
    column->setSpacing(8);
    body->addLayout(column, 1);

    auto* filters = new components::Card;
    auto* row = new QHBoxLayout(filters);
    row->setContentsMargins(12, 8, 12, 8);
    title = components::own_name(named(new QLabel, "SectionTitle"), "statistics_title");
    year = named(new QComboBox, "statistics_year");
    const QDate today = clock::today();
    // The period first runs from thirty days ago up to today.
    d1 = named(finance::date_edit(today.addDays(-30)), "statistics_from");
    d2 = named(finance::date_edit(today), "statistics_to");
    lbl_year = named(new QLabel(i18n::tr("registrations.year")), "statistics_year_label");
    lbl_from = named(new QLabel(i18n::tr("finance.from")), "statistics_from_label");
    lbl_to = named(new QLabel(i18n::tr("finance.to")), "statistics_to_label");
    btn_export = named(new QPushButton(i18n::tr("common.export_excel")), "statistics_export");
    components::allow(btn_export, ctx.actor.can(perm::DOCUMENTS_EXPORTER));
    connect(btn_export, &QPushButton::clicked, this,
            [this] { components::guarded(this, [this] { export_table(); }); });
    row->addWidget(title);
    row->addStretch(1);
    // The casts give the braced list a single element type, without which the loop does not
    // compile.
    for (QWidget* w :
         {static_cast<QWidget*>(lbl_year), static_cast<QWidget*>(year), static_cast<QWidget*>(lbl_from),
          static_cast<QWidget*>(d1), static_cast<QWidget*>(lbl_to), static_cast<QWidget*>(d2),
          static_cast<QWidget*>(btn_export)})
        row->addWidget(w);
    column->addWidget(filters);

    summary = components::own_name(named(new QLabel, "Info"), "statistics_summary");
    summary->setWordWrap(true);
    column->addWidget(summary);

    auto* split = new QSplitter(Qt::Horizontal);
    split->setChildrenCollapsible(false);
    auto* chart_card = new components::Card(split);
    auto* card_box = new QVBoxLayout(chart_card);
    // A chart of many bars grows taller than the card and scrolls inside it, beside the table.
    chart_scroll = named(new QScrollArea, "statistics_chart_scroll");
    // The content follows the width of the scroll area, while the minimum height set in show_view
    // still makes it scroll downwards.
    chart_scroll->setWidgetResizable(true);
    chart_scroll->setFrameShape(QFrame::NoFrame);
    chart_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* charts = named(new QWidget, "statistics_charts");
    // The card shows through: the scroll area and its content paint no background of their own.
    chart_scroll->setStyleSheet(QStringLiteral(
        "QScrollArea#statistics_chart_scroll, QWidget#statistics_charts { background: transparent; }"));
    auto* chart_box = new QVBoxLayout(charts);
    chart_box->setContentsMargins(0, 0, 0, 0);
    // Both chart widgets are built once and share the place; show_view shows one and hides the
    // other.
    chart = named(new components::ChartWidget(charts, 300), "statistics_chart");
    finance_pie = named(new components::FinancePieCard(300, charts), "statistics_finance");
    finance_pie->hide();
    chart_box->addWidget(chart);
    chart_box->addWidget(finance_pie);
    chart_scroll->setWidget(charts);
    card_box->addWidget(chart_scroll);
    // The single dash is a placeholder heading, replaced by set_table at the first view.
    table = named(new components::DataTable({QStringLiteral("—")}, split, false), "statistics_table");
    table->view()->horizontalHeader()->setStretchLastSection(true);
    split->addWidget(chart_card);
    split->addWidget(table);
    // Extra width is shared three parts to the chart and two to the table.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    column->addWidget(split, 1);

    // Connected after the combo was filled above, so that building the page starts no read.
    connect(kind, &QComboBox::currentIndexChanged, this,
            [this] { components::guarded(this, [this] { refresh(); }); });
    connect(year, &QComboBox::currentIndexChanged, this,
            [this] { components::guarded(this, [this] { refresh(); }); });
    // A date is typed a digit at a time: the period is read again once the typing stops, and
    // after the read still running, if any, so that the last period asked for is the one shown.
    period_wait_ = new QTimer(this);
    // Single shot, and start() on a running timer begins the wait anew: a date changed three times
    // in quick succession gives one read, counted from the last change.
    period_wait_->setSingleShot(true);
    period_wait_->setInterval(PERIOD_WAIT_MS);
    connect(period_wait_, &QTimer::timeout, this, [this] {
        components::guarded(this, [this] {
            if (components::background_running())
                period_wait_->start();
            else
                refresh();
        });
    });
    for (QDateEdit* field : {d1, d2})
        connect(field, &QDateEdit::dateChanged, this, [this] {
            // The dates matter to the attendance alone; for the others a change of date must not
            // start a read.
            if (needs_period(kind->currentData().toString())) period_wait_->start();
        });
    // Built without reading: the first show reads (refresh).
}

void StatisticsPage::set_visibility(const QString& code) {
    const bool by_year = needs_year(code), by_period = needs_period(code);
    lbl_year->setVisible(by_year);
    year->setVisible(by_year);
    for (QWidget* w : {static_cast<QWidget*>(lbl_from), static_cast<QWidget*>(d1),
                       static_cast<QWidget*>(lbl_to), static_cast<QWidget*>(d2)})
        w->setVisible(by_period);
}

// Replaces headings and rows together and keeps a copy of both in the page for export_table. The
// number of columns differs between statistics, so headings and cells have to change in the same
// call.
void StatisticsPage::set_table(const QStringList& new_headers,
                               std::vector<std::vector<i18n::Value>> new_rows) {
    headers = new_headers;
    rows = std::move(new_rows);
    // The old selection is dropped before the rows change, so that it does not point into another
    // statistic's table.
    table->view()->setCurrentIndex({});
    table->view()->clearSelection();
    table->headers = headers;
    table->model()->setHorizontalHeaderLabels(headers);
    std::vector<components::TableRow> shown;
    shown.reserve(rows.size());
    // Rows have no database id here, so their index serves as one. The cells are copied because
    // `rows` must remain whole for the export.
    for (std::size_t i = 0; i < rows.size(); ++i) shown.emplace_back(static_cast<long long>(i), rows[i]);
    table->set_rows(std::move(shown));
}

// Reads the statistic chosen in `kind` and shows it. Filters and title change at once; the data
// follow directly for a short read, or through the callback for a long one.
void StatisticsPage::refresh() {
    const QVariant data = kind->currentData();
    // An empty combo has no data: there is nothing to read when no statistic is offered.
    if (!data.isValid()) return;
    const QString code = data.toString();
    set_visibility(code);
    title->setText(label_of(code));
    if (catalog->currentRow() != kind->currentIndex()) {
        // Needed when `kind` was changed by something other than the catalogue: without the
        // blocker, moving the row would signal back to the combo being handled.
        const QSignalBlocker block(catalog);
        catalog->setCurrentRow(kind->currentIndex());
    }

    // The year kept: the one chosen while it is still listed; on the first read the active year.
    const QVariant chosen = years_filled_ ? year->currentData()
                            : ctx.year_id ? QVariant::fromValue(static_cast<qlonglong>(*ctx.year_id))
                                          : QVariant();
    // The widgets are read here, on the window's thread; the background read works on its own copy
    // of these values.
    const Request request{code, chosen, d1->date(), d2->date()};
    // Each refresh takes a new number, short ones included. If refresh 4 is still computing the
    // attendance when refresh 5 shows the levels, 4 no longer equals the counter and its result is
    // dropped.
    const unsigned ticket = ++refreshes_;
    period_wait_->stop();  // this read takes the period as it stands
    // No period counts as shown until a read of a statistic with a period succeeds.
    shown_period.reset();
    if (!reads_long(code)) {
        const auto read = components::query(
            [&](db::Session& s) {
                components::BusyCursor busy;
                return read_statistic(s, request);
            },
            this);
        // A failed query gives no value; show_read receives null and decides what remains on show.
        show_read(code, read ? &*read : nullptr);
        return;
    }
    const bool started = components::run_in_background(
        this, {.label = i18n::tr("statistics.computing"), .reload = true},
        [request] {
            return components::read_off_thread([&](db::Session& s) { return read_statistic(s, request); });
        },
        [this, code, ticket](const StatisticsRead& read) {
            if (ticket == refreshes_) show_read(code, &read);
        });
    // Meanwhile the view is what a failed read leaves (the monthly finance keeps what it showed).
    if (started && code != QLatin1String("finance")) show_view(code, empty_view(code));
}

// Shows the outcome of a refresh, null standing for a failed read. Years are filled first, because
// the year test below may fall back on the selector.
void StatisticsPage::show_read(const QString& code, const StatisticsRead* read) {
    if (read) {
        std::vector<components::ComboItem> years;
        for (const auto& c : read->years)
            years.push_back({c.label, QVariant::fromValue(static_cast<qlonglong>(c.id))});
        components::fill_combo(
            year, years, std::nullopt,
            read->year ? QVariant::fromValue(static_cast<qlonglong>(*read->year)) : QVariant());
        // From now on refresh takes the year from the selector instead of the context's. It is set
        // even when the list came back empty.
        years_filled_ = true;
        // The period kept is the one the read was made for, as the date fields may have changed
        // during a background read.
        if (needs_period(code)) shown_period = std::pair{read->start, read->end};
    }
    // After a read, its own year decides; after a failure, what the selector still holds does.
    if (needs_year(code) && (read ? !read->year : !year->currentData().isValid())) {
        summary->setText(i18n::tr("dashboard.alert_no_year"));
        return;  // the chart and the table keep what they showed
    }
    if (!read && code == QLatin1String("finance")) return;  // shown by query; the rest is kept
    // The view is set whenever a read gets this far: it is left out only for a statistic that
    // needs a year and has none, and that case returned above.
    show_view(code, read ? *read->view : empty_view(code));
}

// Draws a view in the widget its chart kind calls for, then sets the summary and the table. With
// bars the chart keeps 300 pixels up to ten of them and grows after that: 20 bars give 60 + 24 *
// 20 = 540.
void StatisticsPage::show_view(const QString& code, const View& view) {
    const QString chart_title = label_of(code);
    if (view.chart == ChartKind::FinanceRing) {
        chart->hide();
        finance_pie->show();
        // The ring takes the monthly series as they are; labels, values and colours serve the
        // other two kinds.
        finance_pie->set_data(view.finance.months, view.finance.receipts, view.finance.outflows,
                              view.finance.outstanding);
    } else {
        finance_pie->hide();
        chart->show();
        // Room for each bar's label: 24 pixels a bar above the title.
        chart->setMinimumHeight(view.chart == ChartKind::HBar
                                    ? std::max(300, 60 + 24 * static_cast<int>(view.labels.size()))
                                    : 300);
        if (view.chart == ChartKind::HBar)
            chart->set_hbar(chart_title, view.labels, view.values, view.color, view.vmax, view.suffix);
        else
            chart->set_pie(chart_title, view.labels, view.values, view.colors, view.counts, false);
    }
    summary->setText(view.summary);
    set_table(view.headers, view.rows);
}

void StatisticsPage::export_table() {
    const QString code = kind->currentData().toString();
    const auto path =
        components::ask_save_path(this, i18n::tr("common.export_excel"),
                                  QStringLiteral("statistiques_") + code, components::DocumentType::Xlsx);
    // No path means no file was chosen, and nothing is written.
    if (!path) return;
    // Converted into the Excel module's row type as a copy; the table's own rows stay in place for
    // a further export.
    std::vector<reports::excel::Row> out(rows.begin(), rows.end());
    // The translated label can exceed what a sheet name may hold, so it is cut to the limit.
    const QString sheet = label_of(code).left(reports::excel::MAX_SHEET_NAME);
    const auto written = components::run_service(this, [&](db::Session& s) {
        return reports::excel::export_table(s, ctx.actor, QStringLiteral("STATISTIQUES"), *path, sheet,
                                            headers, out);
    });
    // The file is opened after a successful write; without a result there is nothing to open.
    if (written) components::open_written(this, *written);
}

}  // namespace darsova::ui::statistics
