#pragma once
// Brings a database file to the newest schema revision: the numbered scripts of
// <resources>/database/migrations ("0001_initial.sql", ...) are applied in order, each in one
// transaction, and the revision is recorded in "alembic_version"(version_num). A database at a
// revision this program does not know (written by a newer version) is refused, never changed.
#include <QString>
#include <memory>
#include <stdexcept>
#include <vector>

namespace darsova::db {

class Connection;

class MigrationError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The runner's settings treat "%" specially, so both values carry it doubled.
struct MigrationConfig {
    QString script_location;
    QString url;
};

struct Revision {
    QString id;    // "0001"
    QString path;  // the script file
};

MigrationConfig migration_config(const QString& url = {});
// The revisions of the script folder, oldest first; the last is "head".
std::vector<Revision> revisions(const QString& script_dir);
QString head_revision();
// The revision recorded in the database file (empty when it has none).
QString current_revision(const QString& url);
// True when the program knows the revision (an empty revision is a new database).
bool is_known_revision(const QString& revision);
void upgrade_to_head(const QString& url = {});
// The same, giving back the connection that did it, idle and set up as every engine connection is:
// it has read the whole schema already, which a new connection does again at its first statement.
std::unique_ptr<Connection> upgrade_to_head_on_connection(const QString& url = {});

}  // namespace darsova::db
