#include "darsova/ui/components/page_documents.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <memory>
#include <vector>

#include "darsova/config.h"
#include "darsova/i18n/bidi.h"
#include "darsova/i18n/translation.h"
#include "darsova/reports/document_record.h"
#include "darsova/reports/excel.h"
#include "darsova/ui/components/background_task.h"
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

namespace {

// What a document built off the window's thread hands back: the path it wrote for and the staged
// files waiting for their journal records (none when it was built in a write session).
struct Built {
    QString path;
    reports::StagedDocuments staged;
};

// Builds off the window's thread through write(session), then calls opened(path) once the file is
// in place. In a read session the files are staged and recorded in one short write on the window's
// thread. A document whose reader opens rows is built in a write session of the worker's own
// instead, its record with it: what it opens is kept only with the document, and a cancel or a
// failure rolls both back.
void build_in_background(QWidget* parent, const QString& caption, std::function<QString(db::Session&)> write,
                         BuildSession session, const QString& success_key,
                         std::function<void(const QString&)> opened) {
    run_in_background(
        parent, {caption, true},
        [write = std::move(write), session] {
            Built built;
            if (session == BuildSession::Write) {
                built.path = write_off_thread(write);
                return built;
            }
            const reports::StagingScope staging(built.staged);
            built.path = read_off_thread(write);
            return built;
        },
        [parent, session, success_key, opened = std::move(opened)](Built built) {
            if (session == BuildSession::Read &&
                !run_service(parent, [&](db::Session& s) { reports::record_staged(s, built.staged); },
                             success_key, {{QStringLiteral("path"), built.path}}))
                return;
            if (opened) opened(built.path);
        });
}

}  // namespace

void print_pdf(QWidget* parent, const QString& caption, const QString& proposed,
               const std::function<QString(db::Session&, const QString&)>& write, BuildSession session) {
    const auto path = ask_save_path(parent, caption, proposed, DocumentType::Pdf);
    if (!path) return;
    build_in_background(
        parent, caption, [write, path = *path](db::Session& s) { return write(s, path); }, session, {},
        [](const QString& written) { prompts().open_url(QUrl::fromLocalFile(written)); });
}

void export_shown_rows(QWidget* parent, const services::Actor& actor, const DataTable& table,
                       const QString& entity, const QString& proposed, const QString& sheet_title) {
    const auto path = ask_save_path(parent, i18n::tr("common.export_excel"), proposed, DocumentType::Xlsx);
    if (!path) return;
    // Only the shared texts are taken on the window's thread; cleaning and converting them is part
    // of the work.
    auto [titles, texts] = table.shown_texts();
    auto shown = std::make_shared<std::vector<QStringList>>(std::move(texts));
    build_in_background(
        parent, i18n::tr("common.export_excel"),
        [actor, entity, path = *path, sheet_title, titles = std::move(titles), shown](db::Session& s) {
            DataTable::strip_texts(*shown);
            std::vector<reports::excel::Row> rows;
            rows.reserve(shown->size());
            for (const QStringList& r : *shown) rows.emplace_back(r.begin(), r.end());
            return reports::excel::export_table(s, actor, entity, path, sheet_title, titles, rows);
        },
        BuildSession::Read, QStringLiteral("common.export_done"), {});
}

}  // namespace darsova::ui::components
