#pragma once
#include <QString>

namespace darsova::db {

// The complete start-up of the database: upgrade the schema to the newest revision, replace the
// process-wide engine, then seed the reference data (and the proposed curriculum) in one write
// transaction. Failures reach the caller.
void bootstrap(const QString& url = {}, bool with_curriculum = true);

}  // namespace darsova::db
