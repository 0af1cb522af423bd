#pragma once
#include <QString>

namespace darsova::db {

// The complete start-up of the database: upgrade the schema to the newest revision, settle a
// restore that was stopped (recover_interrupted_restores), replace the process-wide engine, then
// seed the reference data (and the proposed curriculum) in one write transaction, and finish or
// remove the documents, archives and attached copies a crash left under temporary names
// (recover_pending_files, recover_staged_attachments, sweep_archive_leftovers). Failures reach the
// caller.
void bootstrap(const QString& url = {}, bool with_curriculum = true);

}  // namespace darsova::db
