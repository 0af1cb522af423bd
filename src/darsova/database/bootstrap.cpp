#include "darsova/database/bootstrap.h"

#include "darsova/config.h"
#include "darsova/database/attachment_files.h"
#include "darsova/database/backup_recovery.h"
#include "darsova/database/engine.h"
#include "darsova/database/migrate.h"
#include "darsova/database/pending_files.h"
#include "darsova/database/seed.h"

namespace darsova::db {

void bootstrap(const QString& url, bool with_curriculum) {
    // The schema is complete before anything of the process opens the file through the engine.
    upgrade_to_head(url);
    // A restore stopped after its copy is completed before anything reads the database.
    recover_interrupted_restores(config::path_from_url(url.isEmpty() ? config::database_url() : url));
    init_engine(url);
    // The reference seed creates the marker that the curriculum seed reads, so it runs first;
    // both commit or roll back together.
    session_scope(Write, [&](Session& s) {
        seed_reference_data(s);
        if (with_curriculum) seed_moroccan_curriculum(s);
    });
    // Documents, archives and attached copies a crash caught between their commit and their move
    // into place, and what an archive writer of before the notes left.
    session_scope(Read, [](Session& s) {
        recover_pending_files(s);
        recover_staged_attachments(s);
        sweep_archive_leftovers(s);
    });
}

}  // namespace darsova::db
