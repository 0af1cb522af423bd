#pragma once
// A document's file and its journal record. write_document writes the file and records it in the
// caller's session (db::write_for_record: the file reaches its path only once the session
// commits). Documents built in a read session are staged instead: while a StagingScope lives on
// the thread, write_document only writes the file under a temporary name and keeps the record as
// data; once the document is built, the staged documents are recorded in a short write session
// (record_staged), so the write lock is never held while a long document is built.
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/foundation/json.h"
#include "darsova/foundation/value.h"
#include "darsova/services/security/access_control.h"

namespace darsova::reports {

// The journal row of a written document (security::audit's arguments).
struct DocumentRecord {
    QString action;
    QString entity;
    i18n::Value entity_id;
    Json details;
};

// A file written in a read session, waiting for its record. The temporary file is removed
// when the last copy goes, recorded or not.
struct StagedDocument {
    class File;
    std::shared_ptr<File> staged;
    QString target;
    services::Actor actor;
    DocumentRecord record;
};
using StagedDocuments = std::vector<StagedDocument>;

// Makes write_document on the calling thread stage into `into` while it lives.
class StagingScope {
  public:
    explicit StagingScope(StagedDocuments& into);
    ~StagingScope();
    StagingScope(const StagingScope&) = delete;
    StagingScope& operator=(const StagingScope&) = delete;

  private:
    StagedDocuments* previous_;
};

// Refuses with "errors.export_folder_missing" (`folder`, as the system writes it) when the folder
// that is to hold `path` does not exist (removed since it was chosen, an unplugged drive), before
// anything is built.
void require_target_folder(const QString& path);

// write(path) writes the whole file at the path it is given; then the record is added to `s`.
// Staged when the thread has a StagingScope (then `s` may be a read session). The target's
// folder is checked first (require_target_folder), and again when a staged file is recorded.
void write_document(db::Session& s, const services::Actor& actor, const QString& path,
                    const std::function<void(const QString&)>& write, const DocumentRecord& record);

// Records every staged document in the write session `s` (each file copied beside its target
// under db::write_for_record's temporary name), so that the files reach their paths once `s`
// commits and none does if it rolls back.
void record_staged(db::Session& s, const StagedDocuments& staged);

}  // namespace darsova::reports
