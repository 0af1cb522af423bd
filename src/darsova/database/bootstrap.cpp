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
    auto migrated = upgrade_to_head_on_connection(url);
    // A restore stopped after its copy is completed before anything reads the database.
    const int settled =
        recover_interrupted_restores(config::path_from_url(url.isEmpty() ? config::database_url() : url));
    Engine& engine = init_engine(url);
    // The connection that brought the schema up to date has read all of it: the engine's first
    // session takes it rather than reading the schema again on a new one (most of the start-up's
    // database time). After a restore settled here the engine starts from connections of its own.
    if (settled == 0) engine.release(std::move(migrated));
    migrated.reset();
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
