/*
 * Moves a database forward by finding its recorded number in the ordered list of script files and
 * running those that come after it. migration_config() gives the folder and the url with percent
 * signs doubled, so both go through undoubled() before they serve as paths. Every upgrade runs on
 * one connection with one transaction per script, so when a script fails, the ones committed
 * before it stay applied and the exception reaches the caller.
 */
#include "darsova/database/migrate.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <cstdint>

#include "darsova/config.h"
#include "darsova/database/engine.h"
#include "darsova/foundation/progress.h"

namespace darsova::db {
namespace {

Q_LOGGING_CATEGORY(lcMigration, "alembic.runtime.migration")

QString doubled(QString s) {
    return s.replace(QLatin1Char('%'), QStringLiteral("%%"));
}
QString undoubled(QString s) {
    return s.replace(QStringLiteral("%%"), QStringLiteral("%"));
}

// The key forbids equal numbers but would accept several rows; the single row comes from the
// DELETE and INSERT in the upgrade loop. IF NOT EXISTS lets this run again before each script.
const char* kVersionTable =
    "CREATE TABLE IF NOT EXISTS alembic_version (version_num VARCHAR(32) NOT NULL, "
    "CONSTRAINT alembic_version_pkc PRIMARY KEY (version_num))";

QString read_revision(Connection& conn) {
    auto exists =
        conn.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'alembic_version'");
    // SQLite refuses to prepare a SELECT on a missing table, so a new database has to be
    // recognised first. It gives an empty revision, as does a table without rows.
    if (!exists.step()) return {};
    auto st = conn.prepare("SELECT version_num FROM alembic_version");
    return st.step() ? st.column_text(0) : QString();
}

}  // namespace

MigrationConfig migration_config(const QString& url) {
    const QString script_dir = QDir(config::resource_dir()).filePath(QStringLiteral("database/migrations"));
    return MigrationConfig{doubled(script_dir), doubled(url.isEmpty() ? config::database_url() : url)};
}

std::vector<Revision> revisions(const QString& script_dir) {
    QDir dir(script_dir);
    if (!dir.exists()) throw MigrationError("migration folder not found: " + script_dir.toStdString());
    static const QRegularExpression name(QStringLiteral("^(\\d{4})_[A-Za-z0-9_]+\\.sql$"));
    std::vector<Revision> out;
    // Name order is number order because the number has exactly four digits: "0002_" sorts before
    // "0010_". Equal numbers also end up side by side, so comparing with the last entry finds
    // them.
    const auto files = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    for (const QString& f : files) {
        const auto m = name.match(f);
        if (!m.hasMatch()) continue;
        // A database records only the number it reached: two scripts of one number would leave
        // the second run again at every start.
        if (!out.empty() && out.back().id == m.captured(1))
            throw MigrationError("two migration scripts share the number " + m.captured(1).toStdString() +
                                 " in " + script_dir.toStdString());
        out.push_back(Revision{m.captured(1), dir.filePath(f)});
    }
    if (out.empty()) throw MigrationError("no migration script in " + script_dir.toStdString());
    return out;
}

QString head_revision() {
    // The url plays no part here: "x" is merely not empty, which keeps migration_config() from
    // calling config::database_url(). revisions() throws rather than return an empty list, so
    // back() has an element.
    return revisions(undoubled(migration_config(QStringLiteral("x")).script_location)).back().id;
}

bool is_known_revision(const QString& revision) {
    if (revision.isEmpty()) return true;
    for (const auto& r : revisions(undoubled(migration_config(QStringLiteral("x")).script_location)))
        if (r.id == revision) return true;
    return false;
}

QString current_revision(const QString& url) {
    Connection conn(config::path_from_url(url));
    return read_revision(conn);
}

void upgrade_to_head(const QString& url) {
    upgrade_to_head_on_connection(url);
}

std::unique_ptr<Connection> upgrade_to_head_on_connection(const QString& url) {
    const MigrationConfig cfg = migration_config(url);
    const auto chain = revisions(undoubled(cfg.script_location));
    auto kept = std::make_unique<Connection>(config::path_from_url(undoubled(cfg.url)));
    Connection& conn = *kept;
    const QString current = read_revision(conn);

    size_t next = 0;
    // An empty revision leaves next at 0 and the whole chain runs. With scripts 0001 to 0005 and a
    // database at 0003, the search stops at index 2, next becomes 3, and 0004 and 0005 run.
    if (!current.isEmpty()) {
        while (next < chain.size() && chain[next].id != current) ++next;
        if (next == chain.size()) {
            throw MigrationError(
                "the database is at revision " + current.toStdString() +
                ", which this version of the program does not know (made by a newer version?)");
        }
        ++next;
    }
    QString previous = current;
    // How far the scripts got, for a start that shows it (no cancel here: each script commits
    // whole, and a start or a restore goes on from where it stands).
    const size_t first = next;
    // Counts only the scripts of this run: with five scripts and first at 3 it reports 0 of 2,
    // then 1 of 2, and the call after the loop reports 2 of 2.
    const auto tell = [&](size_t done) {
        if (auto* p = progress::current())
            p->set(static_cast<std::int64_t>(done - first), static_cast<std::int64_t>(chain.size() - first));
    };
    for (; next < chain.size(); ++next) {
        tell(next);
        const Revision& rev = chain[next];
        QFile file(rev.path);
        if (!file.open(QIODevice::ReadOnly))
            throw MigrationError("cannot read migration script " + rev.path.toStdString());
        const std::string script = QString::fromUtf8(file.readAll()).toStdString();
        qCInfo(lcMigration, "Running upgrade %s -> %s", qPrintable(previous), qPrintable(rev.id));
        // A script must not hold its own BEGIN or COMMIT: SQLite rejects a nested BEGIN, and an
        // inner COMMIT would keep the schema change before its number is recorded.
        conn.exec("BEGIN IMMEDIATE");
        try {
            conn.exec(kVersionTable);
            conn.exec(script);
            conn.exec("DELETE FROM alembic_version");
            auto st = conn.prepare("INSERT INTO alembic_version (version_num) VALUES (?)");
            st.bind(1, rev.id);
            st.run();
            conn.exec("COMMIT");
        } catch (...) {
            conn.exec("ROLLBACK");
            throw;
        }
        previous = rev.id;
    }
    if (first < chain.size()) tell(chain.size());
    return kept;
}

}  // namespace darsova::db
