#include "darsova/ui/components/page_documents.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <vector>

#include "darsova/config.h"
#include "darsova/i18n/bidi.h"
#include "darsova/i18n/translation.h"
#include "darsova/reports/excel.h"
#include "darsova/ui/components/busy_cursor.h"
#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/prompts.h"
#include "darsova/ui/components/service_runner.h"

namespace darsova::ui::components {

namespace {

QString suffix(DocumentType type) {
    switch (type) {
        case DocumentType::Pdf:
            return QStringLiteral(".pdf");
        case DocumentType::Xlsx:
            return QStringLiteral(".xlsx");
        case DocumentType::Zip:
            return QStringLiteral(".zip");
    }
    return {};
}

QString filter(DocumentType type) {
    switch (type) {
        case DocumentType::Pdf:
            return QStringLiteral("PDF (*.pdf)");
        case DocumentType::Xlsx:
            return QStringLiteral("Excel (*.xlsx)");
        case DocumentType::Zip:
            return QStringLiteral("ZIP (*.zip)");
    }
    return {};
}

QString with_suffix(const QString& name, DocumentType type) {
    return name.endsWith(suffix(type), Qt::CaseInsensitive) ? name : name + suffix(type);
}

}  // namespace

QString document_name(const QString& stem, DocumentType type) {
    QString name = i18n::strip_bidi(stem);
    name.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    for (QChar& c : name)
        if (QStringView(u"\\/:*?\"<>|").contains(c)) c = u'_';
    while (!name.isEmpty() && (name.front() == u'.' || name.front().isSpace())) name.remove(0, 1);
    if (name.trimmed().isEmpty()) name = QStringLiteral("document");
    return with_suffix(name, type);
}

std::optional<QString> ask_save_path(QWidget* parent, const QString& caption, const QString& proposed,
                                     DocumentType type) {
    const QDir exports(QDir(config::data_dir()).filePath(QStringLiteral("exports")));
    const auto chosen =
        prompts().save_file(parent, caption, exports.filePath(document_name(proposed, type)), filter(type));
    if (!chosen || QFileInfo(*chosen).fileName().isEmpty()) return std::nullopt;
    return with_suffix(*chosen, type);
}

void print_pdf(QWidget* parent, const QString& caption, const QString& proposed,
               const std::function<QString(db::Session&, const QString&)>& write) {
    const auto path = ask_save_path(parent, caption, proposed, DocumentType::Pdf);
    if (!path) return;
    const auto written = run_service(parent, [&](db::Session& s) {
        BusyCursor busy;
        return write(s, *path);
    });
    if (written) prompts().open_url(QUrl::fromLocalFile(*written));
}

void export_shown_rows(QWidget* parent, const services::Actor& actor, const DataTable& table,
                       const QString& entity, const QString& proposed, const QString& sheet_title) {
    const auto path = ask_save_path(parent, i18n::tr("common.export_excel"), proposed, DocumentType::Xlsx);
    if (!path) return;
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
