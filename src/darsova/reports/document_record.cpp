/*
 * Writes a document together with its journal row, at once or in two steps. The thread's staging
 * pointer decides: when it is null, write_document goes straight to the session; otherwise it
 * fills a temporary file and queues it with copies of the actor and the record, for record_staged
 * to replay later. The pointer refers to the caller's own list, which must outlive the scope.
 */
#include "darsova/reports/document_record.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "darsova/database/pending_files.h"
#include "darsova/foundation/errors.h"
#include "darsova/reports/document_file.h"
#include "darsova/services/security/audit_journal.h"

namespace darsova::reports {

// The staged file, in the system's temporary folder, removed by its own name when it goes.
class StagedDocument::File {
  public:
    // QTemporaryFile serves only to claim a unique name; with automatic removal off, the file
    // outlasts it and can be written through its path.
    File() {
        QTemporaryFile file(QDir(QDir::tempPath()).filePath(QStringLiteral("darsova-document-XXXXXX.part")));
        file.setAutoRemove(false);
        if (!file.open()) throw std::runtime_error("cannot create a temporary file for a document");
        path_ = file.fileName();
    }
    // After a successful move there is nothing left under this name and the call does nothing;
    // after a copy it deletes the source.
    ~File() { QFile::remove(path_); }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    const QString& path() const { return path_; }

  private:
    QString path_;
};

namespace {
thread_local StagedDocuments* staging = nullptr;
}  // namespace

StagingScope::StagingScope(StagedDocuments& into) : previous_(staging) {
    staging = &into;
}

StagingScope::~StagingScope() {
    // Restoring the earlier pointer lets scopes nest, provided they end in reverse order on the
    // thread that made them.
    staging = previous_;
}

void require_target_folder(const QString& path) {
    const QDir folder = QFileInfo(path).absoluteDir();
    if (!folder.exists())
        throw BusinessError(QStringLiteral("errors.export_folder_missing"),
                            {{QStringLiteral("folder"), QDir::toNativeSeparators(folder.absolutePath())}});
}

void write_document(db::Session& s, const services::Actor& actor, const QString& path,
                    const std::function<void(const QString&)>& write, const DocumentRecord& record) {
    require_target_folder(path);
    if (staging) {
        auto file = std::make_shared<StagedDocument::File>();
        write(file->path());
        // Queued only after the writer returns: if it throws, the list is unchanged and the
        // temporary file is removed with its last owner.
        staging->push_back(StagedDocument{std::move(file), path, actor, record});
        return;
    }
    db::write_for_record(s, path, write, [&] {
        services::security::audit(s, actor, record.action, record.entity, record.entity_id, record.details);
    });
}

void record_staged(db::Session& s, const StagedDocuments& staged) {
    for (const StagedDocument& d : staged) {
        require_target_folder(d.target);  // it may have gone while the document was built
        db::write_for_record(
            s, d.target,
            [&](const QString& temporary) {
                // Moved where both are on one disk; otherwise copied, with every write checked, so
                // that a full disk at the target is told as such.
                std::error_code moved;
                // A failed rename leaves the staged file in place for the copy to read. A
                // successful one takes it away, so a list cannot be recorded a second time.
                std::filesystem::rename(d.staged->path().toStdU16String(), temporary.toStdU16String(), moved);
                if (moved) copy_document(d.staged->path(), temporary);
            },
            [&] {
                services::security::audit(s, d.actor, d.record.action, d.record.entity, d.record.entity_id,
                                          d.record.details);
            });
    }
}

}  // namespace darsova::reports
