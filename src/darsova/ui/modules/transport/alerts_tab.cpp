/*
 * Lists the drivers' alerts in a table under a summary line and prints them as a PDF. refresh
 * first checks the right to sensitive data, then reads the alerts once, turns them into rows and
 * sets the summary from their number. Printing does not use those rows: it hands the report a
 * session, a path and the acting user, and the report gathers its own data.
 */
#include "darsova/ui/modules/transport/alerts_tab.h"

#include <QStyle>
#include <QVBoxLayout>
#include <map>

#include "darsova/i18n/translation.h"
#include "darsova/reports/driver_reports.h"
#include "darsova/services/drivers/alerts.h"
#include "darsova/ui/components/busy_cursor.h"
#include "darsova/ui/components/own_name.h"
#include "darsova/ui/components/page_documents.h"
#include "darsova/ui/components/widgets.h"

namespace darsova::ui::transport {

namespace {

using components::named;
namespace ds = services::drivers;

const QString SENSITIVE = perm::CHAUFFEURS_DONNEES_SENSIBLES;

}  // namespace

AlertsTab::AlertsTab(components::AppContext& context, QWidget* parent) : QWidget(parent), ctx(context) {
    auto* layout = new QVBoxLayout(this);
    // The object name belongs to the theme and changes in set_summary, so the label gets a
    // separate, stable name to be found by.
    summary = components::own_name(named(new QLabel(this), "Alert"), "alerts_summary");
    summary->setTextFormat(Qt::PlainText);
    summary->setWordWrap(true);
    layout->addWidget(summary);

    table = named(new components::DataTable(
                      i18n::tr_all({"transport.alert_type", "transport.driver", "transport.due_date",
                                    "transport.days_left", "drivers.observations"}),
                      this),
                  "alerts_table");
    layout->addWidget(table, 1);

    btn_print = named(new QPushButton(i18n::tr("transport.print_alerts"), this), "alerts_print");
    // The PDF shows the same sensitive data as the table, so the right to documents alone does not
    // open it.
    components::allow(btn_print, ctx.actor.can(perm::DOCUMENTS_VOIR) && ctx.actor.can(SENSITIVE));
    layout->addWidget(btn_print, 0, Qt::AlignLeft);
    connect(btn_print, &QPushButton::clicked, this,
            [this] { components::guarded(this, [this] { print_alerts(); }); });
}

void AlertsTab::set_summary(const QString& text, bool alert) {
    summary->setText(text);
    // The theme styles the label by its object name: re-polish so the new one takes effect now.
    summary->setObjectName(alert ? QStringLiteral("Alert") : QStringLiteral("Info"));
    summary->style()->unpolish(summary);
    summary->style()->polish(summary);
}

void AlertsTab::refresh() {
    // Tested before the query, so that without the right no alert leaves the database.
    if (!ctx.actor.can(SENSITIVE)) {
        set_summary(i18n::tr("errors.permission_denied", {{"permission", SENSITIVE}}), true);
        return;
    }
    const auto read = components::query(
        [](db::Session& s) {
            components::BusyCursor busy;
            return ds::driver_alerts(s);
        },
        this);
    const std::vector<ds::Alert> alerts = read ? *read : std::vector<ds::Alert>{};
    // Each kind's text once, not once per row.
    std::map<QString, QString> kinds;
    std::vector<components::TableRow> rows;
    rows.reserve(alerts.size());
    // The rows are numbered 0, 1, 2 and so on as their identifiers: a number stands for a place in
    // this read only and must not be kept across a refresh.
    qlonglong position = 0;
    for (const auto& a : alerts) {
        auto kind = kinds.find(a.kind);
        if (kind == kinds.end())
            kind = kinds.emplace(a.kind, i18n::tr(QStringLiteral("transport.alert_%1").arg(a.kind))).first;
        std::vector<i18n::Value> cells;
        cells.reserve(5);
        cells.emplace_back(kind->second);
        cells.emplace_back(a.driver);
        // An alert without a due date still fills its column with an empty value, which keeps the
        // later cells under their headers.
        if (a.due)
            cells.emplace_back(components::fmt_date(a.due));
        else
            cells.emplace_back();
        // Tests whether a number is present, not whether it differs from zero: an alert due today
        // shows 0, one without a count shows an empty cell.
        if (a.days)
            cells.emplace_back(static_cast<long long>(*a.days));
        else
            cells.emplace_back();
        cells.push_back(components::text_cell(a.detail));
        rows.push_back(components::TableRow(QVariant(position++), std::move(cells)));
    }
    table->set_rows(std::move(rows));
    if (alerts.empty())
        set_summary(i18n::tr("transport.no_alert"), false);
    else
        set_summary(i18n::tr("transport.alerts_summary", {{"n", static_cast<long long>(alerts.size())}}),
                    true);
}

void AlertsTab::print_alerts() {
    // As a public slot this can be called without a click, so the button's state, which carries
    // both rights, is tested again.
    if (!btn_print->isEnabled()) return;
    // Copied so that the writing function below holds its own actor and refers to nothing in the
    // tab.
    const services::Actor actor = ctx.actor;
    components::print_pdf(this, i18n::tr("transport.print_alerts"), QStringLiteral("alertes_chauffeurs"),
                          [actor](db::Session& s, const QString& path) {
                              return reports::driver_reports::alerts_pdf(s, path, actor);
                          });
}

}  // namespace darsova::ui::transport
