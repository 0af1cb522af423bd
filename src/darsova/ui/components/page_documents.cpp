#include "darsova/ui/components/page_documents.h"

#include <QUrl>
#include <vector>

#include "darsova/i18n/translation.h"
#include "darsova/reports/excel.h"
#include "darsova/ui/components/busy_cursor.h"
#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/prompts.h"
#include "darsova/ui/components/service_runner.h"

namespace darsova::ui::components {

void print_pdf(QWidget* parent, const QString& caption, const QString& suggested,
               const std::function<QString(db::Session&, const QString&)>& write) {
    const auto path = prompts().save_file(parent, caption, suggested, QStringLiteral("PDF (*.pdf)"));
    if (!path || path->isEmpty()) return;
    const auto written = run_service(parent, [&](db::Session& s) {
        BusyCursor busy;
        return write(s, *path);
    });
    if (written) prompts().open_url(QUrl::fromLocalFile(*written));
}

void export_shown_rows(QWidget* parent, const services::Actor& actor, const DataTable& table,
                       const QString& entity, const QString& suggested, const QString& sheet_title) {
    const auto path = prompts().save_file(parent, i18n::tr("common.export_excel"), suggested,
                                          QStringLiteral("Excel (*.xlsx)"));
    if (!path || path->isEmpty()) return;
    const auto [titles, shown] = table.rows_for_export();
    std::vector<reports::excel::Row> rows;
    rows.reserve(shown.size());
    for (const QStringList& r : shown) rows.emplace_back(r.begin(), r.end());
    run_service(parent,
                [&](db::Session& s) {
                    BusyCursor busy;
                    reports::excel::export_table(s, actor, entity, *path, sheet_title, titles, rows);
                },
                QStringLiteral("common.export_done"), {{QStringLiteral("path"), *path}});
}

}  // namespace darsova::ui::components
