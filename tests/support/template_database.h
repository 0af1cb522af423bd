#pragma once
// The bootstrapped database (schema, reference data and, when asked, the curriculum) that the
// database tests start from, made once per test binary and copied for each test: migrating and
// seeding a new file took most of a test's time.
#include <QString>

namespace darsova::testing {

// The path of the template file, made first when it is missing or older than the test binary or
// the migration scripts. It is kept beside the binary (test-databases/), so that the processes that
// ctest starts for one binary share it; making it is serialised between them by a file lock. A
// test must never open it: it copies it (copy_template_database).
QString template_database(bool with_curriculum);

// Copies the template into the file `db_path` (which must not exist yet).
void copy_template_database(bool with_curriculum, const QString& db_path);

}  // namespace darsova::testing
