#include "darsova/services/backup/backups.h"

#include <openssl/evp.h>
#include <sqlite3.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <set>

#include "darsova/config.h"
#include "darsova/database/attachment_files.h"
#include "darsova/database/backup_recovery.h"
#include "darsova/database/base.h"
#include "darsova/database/migrate.h"
#include "darsova/database/sql_value.h"
#include "darsova/database/sqlite_failure.h"
#include "darsova/database/stored_codes.h"
#include "darsova/foundation/clock.h"
#include "darsova/foundation/errors.h"
#include "darsova/services/backup/archive_attachments.h"
#include "darsova/services/security/audit_journal.h"
#include "darsova/services/settings/settings.h"

namespace darsova::services::backup {
namespace {

Q_LOGGING_CATEGORY(lcBackup, "darsova")

using io::zip_archive::Limits;
using models::Sauvegarde;

constexpr qint64 kChunk = 1048576;
constexpr std::uint64_t kManifestMaxBytes = 1 << 20;
constexpr int kRestoreBusyMs = 10000;
constexpr int kSnapshotBusyMs = 5000;
// More than SQLite maps (it keeps to its own ceiling, 2 GB as built here): as much as it may.
constexpr const char* kMapTheWholeFile = "PRAGMA mmap_size=1099511627776";

const char* const kRequiredTables[] = {"PARAMETRES", "UTILISATEURS", "ELEVES", "alembic_version"};

std::optional<Limits>& limits_override() {
    static std::optional<Limits> limits;
    return limits;
}

// ---- SQLite handles ----------------------------------------------------------------------------

using db::SqliteHandle;

// A database file that came from outside (an archive): its schema may not be trusted to run
// anything, so the connection refuses schema tricks and untrusted functions.
SqliteHandle open_foreign_db(const QString& path, int flags = SQLITE_OPEN_READWRITE) {
    SqliteHandle db = db::open_handle(path, flags, kSnapshotBusyMs);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    return db;
}

// Each row's first column as text (nullopt for NULL).
std::vector<std::optional<QString>> first_column(sqlite3* db, const char* sql) {
    const db::StatementHandle st = db::prepare_handle(db, sql);
    std::vector<std::optional<QString>> out;
    for (;;) {
        const int step = sqlite3_step(st.get());
        if (step == SQLITE_DONE) break;
        if (step != SQLITE_ROW) db::throw_error(db, step);
        if (sqlite3_column_type(st.get(), 0) == SQLITE_NULL) {
            out.emplace_back(std::nullopt);
        } else {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
            out.emplace_back(QString::fromUtf8(text, sqlite3_column_bytes(st.get(), 0)));
        }
    }
    return out;
}

// Copies the whole of source into dest in one pass of SQLite's online backup; SQLite applies it
// as one transaction of dest. Throws DatabaseError with the destination's error.
void online_copy(sqlite3* source, sqlite3* dest) {
    sqlite3_backup* backup = sqlite3_backup_init(dest, "main", source, "main");
    if (!backup) db::throw_error(dest, sqlite3_errcode(dest));
    const int rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) {
        const int code = sqlite3_errcode(dest) != SQLITE_OK ? sqlite3_errcode(dest) : rc;
        db::raise(dest, code & 0xff, code,
                  sqlite3_errcode(dest) != SQLITE_OK ? sqlite3_errmsg(dest) : sqlite3_errstr(rc));
    }
}

// ---- small helpers -----------------------------------------------------------------------------

// One SHA-256 computation fed chunk by chunk.
class Sha256 {
  public:
    Sha256() : ctx_(EVP_MD_CTX_new(), &EVP_MD_CTX_free) {
        if (!ctx_ || EVP_DigestInit_ex(ctx_.get(), EVP_sha256(), nullptr) != 1)
            throw std::runtime_error("SHA-256 unavailable");
    }
    void add(const char* data, std::int64_t size) {
        EVP_DigestUpdate(ctx_.get(), data, static_cast<size_t>(size));
    }
    QString hex() {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int size = 0;
        EVP_DigestFinal_ex(ctx_.get(), digest, &size);
        return QString::fromLatin1(
            QByteArray(reinterpret_cast<const char*>(digest), static_cast<qsizetype>(size)).toHex());
    }

  private:
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx_;
};

// The setting, or def when there is no row or its value is empty.
QString setting_or(db::Session& s, const QString& key, const QString& def = {}) {
    const QString value = settings::get(s, key, QString());
    return value.isEmpty() ? def : value;
}

// SHA-256 of a file, 64 lower-case hexadecimal digits.
QString file_sha256(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error((file.errorString() + QStringLiteral(": ") + path).toStdString());
    Sha256 sha;
    QByteArray buffer(kChunk, Qt::Uninitialized);
    for (;;) {
        const qint64 got = file.read(buffer.data(), kChunk);
        if (got < 0)
            throw std::runtime_error((file.errorString() + QStringLiteral(": ") + path).toStdString());
        if (got == 0) break;
        sha.add(buffer.constData(), got);
    }
    return sha.hex();
}

// The schema revision recorded in a database file, or nullopt (no table, no row, any error).
std::optional<QString> schema_revision(const QString& db_file) {
    try {
        SqliteHandle db = open_foreign_db(db_file);
        const auto rows = first_column(db.get(), "SELECT version_num FROM alembic_version");
        if (rows.empty()) return std::nullopt;
        return rows.front();
    } catch (const db::DatabaseError&) {
        return std::nullopt;
    }
}

bool is_kind(const QString& kind) {
    return std::any_of(KINDS.begin(), KINDS.end(), [&](const char* k) { return kind == QLatin1String(k); });
}

QString file_name(const QString& path) {
    return QFileInfo(path).fileName();
}

// A setting holding a whole number of hours or copies; the settings screen only stores whole
// numbers, so anything else was written by hand.
long long whole_number(const QString& text) {
    bool ok = false;
    const long long value = text.trimmed().toLongLong(&ok);
    if (!ok) throw BusinessError(QStringLiteral("errors.backup_settings"));
    return value;
}

Json date_member(const Json& manifest) {
    auto it = manifest.find("date");
    return it == manifest.end() ? Json(nullptr) : *it;
}

void require_known_schema(const std::optional<QString>& revision) {
    if (revision && !revision->isEmpty() && db::is_known_revision(*revision)) return;
    const QString shown = revision && !revision->isEmpty() ? *revision : QStringLiteral("?");
    throw BusinessError(QStringLiteral("backup.schema_unknown"), {{QStringLiteral("schema"), shown}});
}

// Refusals (permission, a bad archive, a kind or a setting out of place) are answers to the
// user; failures of the program are worth a line in the log.
bool is_failure(const BusinessError& e) {
    static const QSet<QString> failures = {QStringLiteral("errors.backup_failed"),
                                           QStringLiteral("errors.backup_verification_failed"),
                                           QStringLiteral("errors.restore_failed")};
    return failures.contains(e.key());
}

template <class Fn>
auto logged(const char* what, Fn&& fn) -> decltype(fn()) {
    try {
        return fn();
    } catch (const BusinessError& e) {
        if (is_failure(e)) qCCritical(lcBackup, "%s failed: %s", what, e.what());
        throw;
    } catch (const std::exception& e) {
        qCCritical(lcBackup, "%s failed: %s", what, e.what());
        throw;
    }
}

// ---- verification ------------------------------------------------------------------------------

Verification invalid(Json manifest = Json::object()) {
    return Verification{false, QStringLiteral("backup.invalid_archive"), std::move(manifest)};
}

// The verification, and the schema revision of the archived database when it passes.
Verification verify_archive(const QString& path, std::optional<QString>* revision) {
    if (!QFileInfo::exists(path))
        return Verification{false, QStringLiteral("errors.file_missing"), Json::object()};
    try {
        const io::zip_archive::Reader zip(path);
        zip.check_entries(extraction_limits());
        if (!zip.contains(QString::fromUtf8(MANIFEST)) || !zip.contains(QString::fromUtf8(DB_NAME)))
            return invalid();

        const QByteArray raw = zip.read(QString::fromUtf8(MANIFEST), kManifestMaxBytes);
        if (QString::fromUtf8(raw).toUtf8() != raw) return invalid();  // not UTF-8
        Json manifest = Json::parse(raw.toStdString());
        if (!manifest.is_object()) return invalid();

        const auto app = manifest.find("application");
        if (app == manifest.end() || !app->is_string() || app->get<std::string>() != config::APP_NAME)
            return invalid(manifest);

        QTemporaryDir tmp;
        if (!tmp.isValid()) throw std::runtime_error(tmp.errorString().toStdString());
        const QString extracted = tmp.filePath(QString::fromUtf8(DB_NAME));
        // The digest is taken while the entry is unpacked: the archive is read once.
        Sha256 digest;
        zip.extract(QString::fromUtf8(DB_NAME), extracted, extraction_limits(),
                    [&](const char* data, std::int64_t n) { digest.add(data, n); });
        const auto sha = manifest.find("sha256_db");
        if (sha == manifest.end() || !sha->is_string() ||
            QString::fromStdString(sha->get<std::string>()) != digest.hex())
            return Verification{false, QStringLiteral("backup.checksum_mismatch"), manifest};

        std::optional<QString> integrity;
        std::set<QString> tables;
        std::vector<QString> named;
        {
            // The check reads every page, the indexes' many times over. Read-only (it writes
            // nothing) and mapped, those reads are the page cache's own pages instead of a
            // system call and a copy each: about a third less time than through a writable,
            // unmapped connection. The file is this verification's own, so nothing shrinks it
            // beneath the mapping.
            SqliteHandle db = open_foreign_db(extracted, SQLITE_OPEN_READONLY);
            first_column(db.get(), kMapTheWholeFile);
            const auto rows = first_column(db.get(), "PRAGMA integrity_check");
            if (!rows.empty()) integrity = rows.front();
            if (integrity == QStringLiteral("ok")) {
                for (const auto& name :
                     first_column(db.get(), "SELECT name FROM sqlite_master WHERE type='table'"))
                    if (name) tables.insert(*name);
                if (revision && tables.count(QStringLiteral("alembic_version"))) {
                    const auto rev = first_column(db.get(), "SELECT version_num FROM alembic_version");
                    *revision = rev.empty() ? std::nullopt : rev.front();
                }
                named = db::named_attachments(db.get());
            }
        }
        if (integrity != QStringLiteral("ok"))
            return Verification{false, QStringLiteral("backup.integrity_failed"), manifest};
        for (const char* t : kRequiredTables)
            if (!tables.count(QString::fromUtf8(t))) return invalid(manifest);
        // A restore of an archive lacking a file its rows name would lose that file: only those
        // the data folder no longer held when the archive was made may be missing.
        const std::vector<QString> names = zip.names();
        const std::set<QString> absent = absent_at_creation(manifest);
        for (const QString& path : not_held(named, {names.begin(), names.end()}))
            if (!absent.count(path))
                return Verification{false, QStringLiteral("backup.attachment_missing"), manifest};
        return Verification{true, QStringLiteral("backup.verified"), manifest};
    } catch (const std::exception&) {
        // A damaged structure, an unsafe entry, a file-system, decoding, JSON or SQLite error.
        return invalid();
    }
}

// ---- creation ----------------------------------------------------------------------------------

// The attachments that a database file names; none when it cannot be read (its archive then
// fails its verification on that same read).
std::vector<QString> attachments_named_in(const QString& db_file) {
    try {
        SqliteHandle db = open_foreign_db(db_file, SQLITE_OPEN_READONLY);
        return db::named_attachments(db.get());
    } catch (const db::DatabaseError&) {
        return {};
    }
}

// The archive's place and name, decided on the caller's thread (the backup folder is a setting).
ArchiveJob make_job(db::Session& s, const QString& kind, const QString& folder) {
    const QString target = folder.isEmpty() ? backup_dir(s) : folder;
    const QString name = QStringLiteral("darsova_") + kind.toLower() + QLatin1Char('_') +
                         clock::now().toString(QStringLiteral("yyyyMMdd_HHmmss_zzz")) +
                         QStringLiteral(".zip");
    return ArchiveJob{database_file(), QDir(config::data_dir()).filePath(QStringLiteral("attachments")),
                      QDir(target).filePath(name), kind};
}

BuiltArchive build_impl(const ArchiveJob& job) {
    BuiltArchive built;
    built.job = job;
    try {
        built.staged = std::make_shared<db::StagedFile>(job.archive, job.database);
    } catch (const BusinessError&) {
        throw;  // a full disk, told as such
    } catch (const std::runtime_error& e) {
        throw BusinessError(QStringLiteral("errors.backup_failed"),
                            {{QStringLiteral("detail"), QString::fromUtf8(e.what())}});
    }
    const QString written = built.staged->temporary();
    {
        QTemporaryDir tmp;
        if (!tmp.isValid()) throw std::runtime_error(tmp.errorString().toStdString());
        const QString snapshot = tmp.filePath(QString::fromUtf8(DB_NAME));
        snapshot_of(job.database, snapshot);
        const auto files = attachment_files(job.attachments);

        const std::optional<QString> schema = schema_revision(snapshot);
        std::set<QString> held;
        for (const auto& entry : files) held.insert(QStringLiteral("attachments/") + entry.first);
        const std::vector<QString> absent = not_held(attachments_named_in(snapshot), held);
        Json manifest = Json::object();
        manifest["application"] = config::APP_NAME;
        manifest["version"] = config::APP_VERSION;
        manifest["type"] = job.kind;
        manifest["date"] = clock::now().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
        manifest["sha256_db"] = file_sha256(snapshot);
        manifest["schema"] = schema;
        manifest["pieces_jointes"] = files.size();
        if (!absent.empty()) {
            Json list = Json::array();
            for (const QString& path : absent) list.push_back(path);
            manifest[ABSENT_MEMBER] = std::move(list);
        }

        try {
            // Replaces the empty temporary file, whose owner-only mode the library keeps.
            io::zip_archive::Writer zip(written);
            zip.add_file(QString::fromUtf8(DB_NAME), snapshot);
            for (const auto& [relative, path] : files)
                zip.add_file(QStringLiteral("attachments/") + relative, path);
            zip.add_bytes(QString::fromUtf8(MANIFEST), QByteArray::fromStdString(json_pretty(manifest)));
            zip.close();
        } catch (const io::zip_archive::ZipError& e) {
            throw BusinessError(QStringLiteral("errors.backup_failed"),
                                {{QStringLiteral("detail"), QString::fromUtf8(e.what())}});
        }
    }
    built.verified = verify_backup(written).ok;
    built.size = QFileInfo(written).size();
    built.sha256 = file_sha256(written);
    return built;
}

Sauvegarde record_impl(db::Session& s, const Actor* actor, const BuiltArchive& built) {
    Sauvegarde row;
    row.horodatage = clock::now();  // wall-clock time, as the automatic backup's due test compares it
    row.chemin = built.job.archive;
    row.type = built.job.kind;
    row.taille_octets = built.size;
    row.sha256 = built.sha256;
    row.integrite_ok = built.verified;
    db::insert(s, row);
    security::audit(s, actor, QStringLiteral("SAUVEGARDE"), QStringLiteral("SAUVEGARDES"), row.id,
                    Json{{"type", built.job.kind},
                         {"fichier", file_name(built.job.archive)},
                         {"integrite", built.verified}});
    // At its name once the record commits; an archive that failed its check is kept for a look.
    if (built.staged) db::StagedFile::record(s, built.staged, !built.verified);
    if (!built.verified) throw BusinessError(QStringLiteral("errors.backup_verification_failed"));
    return row;
}

void check_request(const Actor* actor, const QString& kind) {
    if (actor) actor->require(perm::SAUVEGARDES_CREER);
    if (!is_kind(kind)) throw BusinessError(QStringLiteral("errors.invalid_status"));
}

ArchiveJob plan_impl(db::Session& s, const Actor* actor, const QString& kind, const QString& folder) {
    check_request(actor, kind);
    return make_job(s, kind, folder);
}

Sauvegarde create_impl(db::Session& s, const Actor* actor, const QString& kind, const QString& folder) {
    return record_impl(s, actor, build_impl(plan_impl(s, actor, kind, folder)));
}

// ---- rotation ----------------------------------------------------------------------------------

// The folders where automatic backups are written: the configured one and the default one.
std::set<QString> backup_folders(db::Session& s) {
    std::set<QString> out;
    for (const QString& f : {backup_dir(s), QDir(config::data_dir()).filePath(QStringLiteral("backups"))}) {
        const QString canonical = QFileInfo(f).canonicalFilePath();
        if (!canonical.isEmpty()) out.insert(canonical);
    }
    return out;
}

// A recorded path comes from the database, which a restored archive supplies: only a file that
// carries the name this program gives automatic backups, lying directly in a backup folder, may
// be deleted.
bool is_own_auto_archive(const QString& path, const std::set<QString>& folders) {
    static const QRegularExpression pattern(QStringLiteral("^darsova_auto_\\d{8}_\\d{6}_\\d{3}\\.zip$"));
    const QFileInfo info(path);
    if (!info.isAbsolute() || !pattern.match(info.fileName()).hasMatch()) return false;
    if (info.isDir()) return false;
    return folders.count(QFileInfo(info.absolutePath()).canonicalFilePath()) > 0;
}

void rotate(db::Session& s, const Sauvegarde& row, const std::set<QString>& folders) {
    const QFileInfo info(row.chemin);
    if (info.exists() || info.isSymLink()) {
        if (!is_own_auto_archive(row.chemin, folders)) {
            qCWarning(lcBackup, "rotation: %s is not an automatic backup of this program; left in place",
                      qPrintable(row.chemin));
            return;
        }
        QFile file(row.chemin);
        if (!file.remove()) return;  // locked or refused: file and row stay, tried again next time
    }
    db::remove(s, row);
}

// ---- restore -----------------------------------------------------------------------------------

QString unused_previous_folder(const QString& data_dir, const QString& stamp) {
    const QString base = QDir(data_dir).filePath(QString::fromUtf8(PREVIOUS_ATTACHMENTS) + stamp);
    QString candidate = base;
    for (int n = 2; QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink(); ++n)
        candidate = base + QLatin1Char('_') + QString::number(n);
    return candidate;
}

void replace_database(const QString& source, const QString& live) {
    try {
        // Declared first, closed last: the destination connection goes first.
        SqliteHandle src = db::open_handle(source, SQLITE_OPEN_READWRITE, kRestoreBusyMs);
        SqliteHandle dst = db::open_handle(live, SQLITE_OPEN_READWRITE, kRestoreBusyMs);
        online_copy(src.get(), dst.get());
        // Move the copied pages into the main file now rather than at the last close, so that
        // no write-ahead file of the replaced data outlives the copy.
        sqlite3_wal_checkpoint_v2(dst.get(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    } catch (const db::DatabaseError& e) {
        throw BusinessError(QStringLiteral("errors.restore_failed"),
                            {{QStringLiteral("detail"), QString::fromUtf8(e.what())}});
    }
}

QString restore_impl(const Actor& actor, const QString& path) {
    actor.require(perm::SAUVEGARDES_RESTAURER);

    std::optional<QString> revision;
    const Verification checked = verify_archive(path, &revision);
    // The archive's path goes along, as the backup tab gives it when it shows a verification.
    if (!checked.ok) throw BusinessError(checked.key, {{QStringLiteral("path"), path}});
    // A database from a newer program would replace the live one and then fail every start at
    // its schema upgrade: refuse it while nothing has been touched.
    require_known_schema(revision);

    const QString archive_name = file_name(path);
    // The safety archive is written outside any write transaction, like every other backup.
    const ArchiveJob job = db::session_scope(
        db::Read, [&](db::Session& s) { return plan_impl(s, &actor, backup_kind::SECURITE, {}); });
    const BuiltArchive built = build_impl(job);
    const QString safety = db::session_scope(db::Write, [&](db::Session& s) {
        check_request(&actor, built.job.kind);
        const Sauvegarde row = record_impl(s, &actor, built);
        security::audit(s, actor, QStringLiteral("RESTAURATION_DEMANDEE"), QStringLiteral("SAUVEGARDES"), {},
                        Json{{"fichier", archive_name}});
        return row.chemin;
    });

    const QString live = database_file();
    QString address = live;
    address.replace(QLatin1Char('\\'), QLatin1Char('/'));
    address = QStringLiteral("sqlite:///") + address;
    const QString data_dir = config::data_dir();
    const QString stamp = clock::now().toString(QStringLiteral("yyyyMMdd_HHmmss"));

    {
        // Inside the data folder, so that the attachments can be moved into place; a restore
        // stopped half-way is settled from it by the next start-up (db::recover_interrupted_restores).
        db::RestoreWorkingFolder working(data_dir);
        try {
            io::zip_archive::Reader(path).extract_all(working.content(), extraction_limits());
        } catch (const io::zip_archive::UnsafeEntry&) {
            throw BusinessError(QStringLiteral("backup.invalid_archive"));
        }
        const QString extracted = QDir(working.content()).filePath(QString::fromUtf8(DB_NAME));
        if (!QFileInfo(extracted).isFile()) throw BusinessError(QStringLiteral("backup.invalid_archive"));
        // The archive may have changed since it was verified: check what is actually unpacked.
        require_known_schema(schema_revision(extracted));
        // Attachments named by the data folder the archive was made in are found in this one.
        {
            SqliteHandle unpacked = open_foreign_db(extracted);
            db::make_attachment_paths_relative(unpacked.get());
        }
        working.mark(extracted, QFileInfo(unused_previous_folder(data_dir, stamp)).fileName());

        db::get_engine().dispose();
        replace_database(extracted, live);
        try {
            working.finish(live);
        } catch (...) {
            working.keep();  // the next start-up takes the swap up where it stopped
            throw;
        }
    }

    db::upgrade_to_head(address);
    db::init_engine(address);

    db::session_scope(db::Write, [&](db::Session& s) {
        // The restored data may not know the user who restores it (an archive older than the
        // account); the journal's link to the user must not make the restore fail now.
        const bool known =
            s.scalar<long long>("SELECT 1 FROM \"UTILISATEURS\" WHERE id = ? AND nom_utilisateur = ?",
                                actor.id, actor.username)
                .has_value();
        security::audit(s, known ? &actor : nullptr, QStringLiteral("RESTAURATION"),
                        QStringLiteral("SAUVEGARDES"), {},
                        Json{{"fichier", archive_name},
                             {"date_sauvegarde", date_member(checked.manifest)},
                             {"securite", file_name(safety)}});
    });
    return safety;
}

}  // namespace

// ---- public functions --------------------------------------------------------------------------

const Limits& extraction_limits() {
    static const Limits defaults;
    return limits_override() ? *limits_override() : defaults;
}

void set_extraction_limits_for_tests(const std::optional<Limits>& limits) {
    limits_override() = limits;
}

QString database_file() {
    return db::get_engine().path();
}

QString backup_dir(db::Session& s) {
    QString folder = setting_or(s, QString::fromUtf8(settings::BACKUP_FOLDER_KEY));
    if (folder.isEmpty()) folder = QDir(config::data_dir()).filePath(QStringLiteral("backups"));
    QDir().mkpath(folder);
    return folder;
}

void snapshot_of(const QString& source, const QString& dest) {
    // Declared first, closed last: the destination connection is closed before the source.
    SqliteHandle src = db::open_handle(source, SQLITE_OPEN_READWRITE, kSnapshotBusyMs);
    SqliteHandle dst = db::open_handle(dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, kSnapshotBusyMs);
    online_copy(src.get(), dst.get());
}

Verification verify_backup(const QString& path) {
    return verify_archive(path, nullptr);
}

Sauvegarde create_backup(db::Session& s, const Actor* actor, const QString& kind, const QString& folder) {
    return logged("backup", [&] { return create_impl(s, actor, kind, folder); });
}

QString restore_backup(const Actor& actor, const QString& path) {
    return logged("restore", [&] { return restore_impl(actor, path); });
}

bool auto_backup_due(db::Session& s, const std::optional<QDateTime>& now) {
    const long long hours =
        whole_number(setting_or(s, QString::fromUtf8(settings::BACKUP_HOURS_KEY), QStringLiteral("24")));
    if (hours <= 0) return false;
    const auto last =
        s.scalar<QString>("SELECT MAX(horodatage) FROM \"SAUVEGARDES\" WHERE type = ?", backup_kind::AUTO);
    if (!last) return true;
    const QDateTime then = db::parse_datetime(*last);
    if (!then.isValid()) return true;  // an unreadable stamp cannot show a recent backup
    // Both are wall-clock values (a caller's local time is taken by its fields): the age is the
    // wall-clock difference, as the two stamps are written, whatever daylight saving did between.
    const QDateTime at = now ? clock::wall(*now) : clock::now();
    constexpr long long kMaxHours = 1000000;  // far beyond any setting; keeps the product in range
    return then.msecsTo(at) >= std::min(hours, kMaxHours) * 3600 * 1000;
}

ArchiveJob plan_backup(db::Session& s, const Actor* actor, const QString& kind, const QString& folder) {
    return logged("backup", [&] { return plan_impl(s, actor, kind, folder); });
}

Sauvegarde record_backup(db::Session& s, const Actor* actor, const BuiltArchive& built) {
    return logged("backup", [&] {
        check_request(actor, built.job.kind);
        return record_impl(s, actor, built);
    });
}

std::optional<ArchiveJob> plan_auto_backup(db::Session& s) {
    return logged("automatic backup", [&]() -> std::optional<ArchiveJob> {
        if (!auto_backup_due(s)) return std::nullopt;
        return make_job(s, backup_kind::AUTO, {});
    });
}

BuiltArchive build_archive(const ArchiveJob& job) {
    return logged("backup", [&] { return build_impl(job); });
}

Sauvegarde record_auto_backup(db::Session& s, const BuiltArchive& built) {
    return logged("automatic backup", [&] {
        Sauvegarde made = record_impl(s, nullptr, built);
        // Fewer than one would delete the backup just made.
        const long long keep = std::max(
            1LL,
            whole_number(setting_or(s, QString::fromUtf8(settings::BACKUP_KEEP_KEY), QStringLiteral("30"))));
        const auto autos = db::select<Sauvegarde>(s, "WHERE \"type\" = ? ORDER BY horodatage DESC, id DESC",
                                                  backup_kind::AUTO);
        const auto folders = backup_folders(s);
        for (size_t i = static_cast<size_t>(std::min<long long>(keep, static_cast<long long>(autos.size())));
             i < autos.size(); ++i)
            rotate(s, autos[i], folders);
        return made;
    });
}

std::optional<Sauvegarde> run_auto_backup(db::Session& s) {
    const auto job = plan_auto_backup(s);
    if (!job) return std::nullopt;
    return record_auto_backup(s, build_archive(*job));
}

std::vector<Sauvegarde> list_backups(db::Session& s) {
    return db::select<Sauvegarde>(s, "ORDER BY horodatage DESC, id DESC");
}

}  // namespace darsova::services::backup
