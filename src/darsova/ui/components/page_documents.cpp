/*
 * Takes a document from a proposed name to a finished file. print_pdf and export_shown_rows first
 * get a path from ask_save_path, then hand build_document a closure that holds that path and does
 * the writing. build_document runs the closure in the background and, once it has returned a path,
 * shows the success message or calls the follow-up, which for a PDF is open_written. The chosen
 * session decides whether the journal record is a step of its own or part of the build.
 */
#include "darsova/ui/components/page_documents.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <memory>
#include <vector>

#include "darsova/config.h"
#include "darsova/foundation/progress.h"
#include "darsova/i18n/bidi.h"
#include "darsova/i18n/translation.h"
#include "darsova/reports/document_record.h"
#include "darsova/reports/excel.h"
#include "darsova/ui/components/background_task.h"
#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/prompts.h"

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
    // "Report.PDF" is kept as it is, while "notes.v2" becomes "notes.v2.pdf".
    return name.endsWith(suffix(type), Qt::CaseInsensitive) ? name : name + suffix(type);
}

}  // namespace

QString document_name(const QString& stem, DocumentType type) {
    // Marks and control characters go first, so that one at the front cannot shield a dot or a
    // space from the trimming below.
    QString name = i18n::strip_bidi(stem);
    name.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    for (QChar& c : name)
        if (QStringView(u"\\/:*?\"<>|").contains(c)) c = u'_';
    while (!name.isEmpty() && (name.front() == u'.' || name.front().isSpace())) name.remove(0, 1);
    // A stem of "..." is emptied by the loop and ends as "document.pdf"; " a/b:c" keeps its text
    // and ends as "a_b_c.pdf".
    if (name.trimmed().isEmpty()) name = QStringLiteral("document");
    return with_suffix(name, type);
}

std::optional<QString> ask_save_path(QWidget* parent, const QString& caption, const QString& proposed,
                                     DocumentType type) {
    const QDir exports(QDir(config::data_dir()).filePath(QStringLiteral("exports")));
    // Only the proposed name is cleaned; a name the user types gets the suffix and no other
    // change.
    const auto chosen =
        prompts().save_file(parent, caption, exports.filePath(document_name(proposed, type)), filter(type));
    // A path ending in a separator has no file name: the suffix added to it would make a file
    // called just ".pdf" in that folder.
    if (!chosen || QFileInfo(*chosen).fileName().isEmpty()) return std::nullopt;
    return with_suffix(*chosen, type);
}

void build_document(QWidget* parent, const QString& caption, std::function<QString(db::Session&)> write,
                    BuildSession session, const QString& success_key,
                    std::function<void(const QString&)> opened) {
    run_in_background(
        parent, {caption, true},
        [write = std::move(write), session] {
            // The writer's own session is already a write session here, so the staging and the
            // second session below are skipped.
            if (session == BuildSession::Write) return write_off_thread(write);
            // Declared outside the inner block because the recording step reads it after the
            // staging scope has closed.
            reports::StagedDocuments staged;
            QString path;
            {
                // In force only while the writer runs; the block ends it before the files are
                // recorded.
                const reports::StagingScope staging(staged);
                path = read_off_thread(write);
            }
            // A cancel asked for while it was built keeps nothing; once recorded, it is kept.
            progress::check();
            // Recorded here too: the write lock may be held by another workstation for a while,
            // and the commit waits for the disk; neither may hold the window.
            write_off_thread([&](db::Session& s) { reports::record_staged(s, staged); });
            return path;
        },
        [parent, success_key, opened = std::move(opened)](const QString& path) {
            // print_pdf passes an empty key, since the opened file is itself the sign of success.
            if (!success_key.isEmpty())
                prompts().info(parent, i18n::tr(success_key, {{QStringLiteral("path"), path}}));
            // An empty std::function throws when called, and export_shown_rows passes one.
            if (opened) opened(path);
        });
}

void print_pdf(QWidget* parent, const QString& caption, const QString& proposed,
               const std::function<QString(db::Session&, const QString&)>& write, BuildSession session) {
    // The path is asked for before any work starts, so a cancelled dialog builds nothing.
    const auto path = ask_save_path(parent, caption, proposed, DocumentType::Pdf);
    if (!path) return;
    // The closure owns copies of the writer and the path, and so needs nothing from this call once
    // it has returned.
    build_document(
        parent, caption, [write, path = *path](db::Session& s) { return write(s, path); }, session, {},
        [parent](const QString& written) { open_written(parent, written); });
}

void open_written(QWidget* parent, const QString& path) {
    // A success ends here without a word; the questions below are for a failed opening only.
    if (prompts().open_url(QUrl::fromLocalFile(path))) return;
    // No program opened it (none for PDF on this desktop): the user would see nothing at all.
    const QString folder = QFileInfo(path).absolutePath();
    if (!prompts().confirm(parent, i18n::tr("common.document_not_opened", {{QStringLiteral("path"), path}})))
        return;
    if (!prompts().open_url(QUrl::fromLocalFile(folder)))
        prompts().info(parent, i18n::tr("common.folder_not_opened", {{QStringLiteral("folder"), folder}}));
}

void export_shown_rows(QWidget* parent, const services::Actor& actor, const DataTable& table,
                       const QString& entity, const QString& proposed, const QString& sheet_title) {
    const auto path = ask_save_path(parent, i18n::tr("common.export_excel"), proposed, DocumentType::Xlsx);
    if (!path) return;
    // Only the shared texts are taken on the window's thread; cleaning and converting them is part
    // of the work.
    auto [titles, texts] = table.shown_texts();
    // Held by pointer so that copying the closure does not copy the rows, and so that the closure,
    // whose captures are const, can still clean them in place.
    auto shown = std::make_shared<std::vector<QStringList>>(std::move(texts));
    build_document(
        parent, i18n::tr("common.export_excel"),
        [actor, entity, path = *path, sheet_title, titles = std::move(titles), shown](db::Session& s) {
            // Must come before the conversion, which copies the texts into the sheet's rows:
            // cleaning them afterwards would not reach the export.
            DataTable::strip_texts(*shown);
            std::vector<reports::excel::Row> rows;
            rows.reserve(shown->size());
            for (const QStringList& r : *shown) rows.emplace_back(r.begin(), r.end());
            return reports::excel::export_table(s, actor, entity, path, sheet_title, titles, rows);
        },
        BuildSession::Read, QStringLiteral("common.export_done"), {});
}

}  // namespace darsova::ui::components
