#include "darsova/database/attachment_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

#include "darsova/config.h"
#include "darsova/database/engine.h"
#include "darsova/database/sqlite_handle.h"
#include "darsova/foundation/disk_full.h"
#include "darsova/foundation/durable_write.h"
#include "darsova/foundation/errors.h"

namespace darsova::db {
namespace {

constexpr int kMaxCandidates = 100000;
// Owner read and write, group and others read: whatever the source's bits, never executable.
constexpr QFileDevice::Permissions kCopyPermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ReadUser | QFileDevice::WriteUser |
                                                      QFileDevice::ReadGroup | QFileDevice::ReadOther;

// Final names handed out to copies still waiting for their transaction: two copies staged before
// one commit (two documents of the same kind and name) must not get the same name.
std::mutex reserved_mutex;
std::set<QString>& reserved() {
    static std::set<QString> names;
    return names;
}

bool name_taken(const QString& path) {
    const QFileInfo info(path);
    if (info.exists() || info.isSymLink()) return true;
    const std::lock_guard lock(reserved_mutex);
    return reserved().count(path) > 0;
}

void release(const QString& path) {
    const std::lock_guard lock(reserved_mutex);
    reserved().erase(path);
}

// Reserves `path` unless it is already reserved.
bool reserve(const QString& path) {
    const std::lock_guard lock(reserved_mutex);
    return reserved().insert(path).second;
}

// The columns that name a stored attachment: what the start-up recovery asks to tell whether a
// staged copy's row was committed.
struct AttachedColumn {
    const char* table;
    const char* column;
};
constexpr AttachedColumn kAttachedColumns[] = {
    {"PERMIS_CONDUIRE", "scan_recto"},  {"PERMIS_CONDUIRE", "scan_verso"}, {"CONTRATS_CHAUFFEURS", "scan"},
    {"DOCUMENTS_CHAUFFEURS", "chemin"}, {"DOCUMENTS_PERSONNEL", "chemin"}, {"DEPENSES", "justificatif"}};
constexpr const char* kLogoKey = "centre.logo";

// A staged copy's lock, held by its writer from the file's creation until its transaction ends, so
// that the recovery of another process leaves alone a copy that is still waiting for its commit.
class StagedLock {
  public:
    explicit StagedLock(int fd) : fd_(fd) {}
    ~StagedLock() { ::close(fd_); }
    StagedLock(const StagedLock&) = delete;
    StagedLock& operator=(const StagedLock&) = delete;

  private:
    int fd_;
};

std::filesystem::path fs_path(const QString& path) {
    return std::filesystem::path(path.toStdU16String());
}

// Puts the complete temporary file at its final name without ever replacing a file there, the
// folder's entries on the disk before the temporary name goes.
void put_in_place(const QString& temporary, const QString& target) {
    if (::link(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) == 0) {
        sync_folder(QFileInfo(target).absolutePath());
        QFile::remove(temporary);
        return;
    }
    const int err = errno;
    if (err == EEXIST)
        throw std::runtime_error("cannot put the attachment at " + target.toStdString() +
                                 ": a file is there");
    // File systems without hard links: a rename after the check (the write lock of the committed
    // transaction kept other writers of this database from choosing the same name).
    if (QFileInfo::exists(target))
        throw std::runtime_error("cannot put the attachment at " + target.toStdString() +
                                 ": a file is there");
    std::error_code ec;
    std::filesystem::rename(fs_path(temporary), fs_path(target), ec);
    if (ec)
        throw std::runtime_error("cannot put the attachment at " + target.toStdString() + ": " +
                                 ec.message());
    sync_folder(QFileInfo(target).absolutePath());
}

BusinessError file_error(const char* key, const QString& path) {
    return BusinessError(QString::fromLatin1(key), {{QStringLiteral("path"), path}});
}

// A drive letter ("C:\", "C:/") or a network share ("\\server\"): a path written on Windows.
bool windows_absolute(const QString& path) {
    if (path.startsWith(QLatin1String("\\\\"))) return true;
    return path.size() > 2 && path.at(0).isLetter() && path.at(1) == u':' &&
           (path.at(2) == u'\\' || path.at(2) == u'/');
}

bool has_column(sqlite3* db, const char* table, const char* column) {
    const std::string sql = std::string("SELECT 1 FROM pragma_table_info('") + table + "') WHERE name = ?";
    const StatementHandle st = prepare_handle(db, sql);
    sqlite3_bind_text(st.get(), 1, column, -1, SQLITE_STATIC);
    const int rc = sqlite3_step(st.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) throw_error(db, rc);
    return rc == SQLITE_ROW;
}

// Rewrites the values that `select_sql` lists (rowid, path) with `update_sql` (path, rowid).
int relative_values(sqlite3* db, const std::string& select_sql, const std::string& update_sql) {
    std::vector<std::pair<sqlite3_int64, QString>> changes;
    {
        const StatementHandle st = prepare_handle(db, select_sql);
        for (;;) {
            const int rc = sqlite3_step(st.get());
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) throw_error(db, rc);
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 1));
            if (!text) continue;
            const QString stored = QString::fromUtf8(text, sqlite3_column_bytes(st.get(), 1));
            if (const auto relative = relative_attachment_form(stored))
                changes.emplace_back(sqlite3_column_int64(st.get(), 0), *relative);
        }
    }
    const StatementHandle up = prepare_handle(db, update_sql);
    for (const auto& [rowid, relative] : changes) {
        const QByteArray utf8 = relative.toUtf8();
        sqlite3_reset(up.get());
        sqlite3_bind_text(up.get(), 1, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(up.get(), 2, rowid);
        const int rc = sqlite3_step(up.get());
        if (rc != SQLITE_DONE) throw_error(db, rc);
    }
    return static_cast<int>(changes.size());
}

}  // namespace

std::optional<DocumentKind> document_kind(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile()) return std::nullopt;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray head = f.read(8);
    if (head.startsWith("%PDF-")) return DocumentKind::Pdf;
    if (head == QByteArray("\x89PNG\r\n\x1a\n", 8)) return DocumentKind::Png;
    if (head.startsWith(QByteArray("\xff\xd8\xff", 3))) return DocumentKind::Jpeg;
    return std::nullopt;
}

std::optional<DocumentKind> kind_by_name(const QString& name) {
    const QString suffix = QFileInfo(name).suffix().toLower();
    if (QFileInfo(name).completeBaseName().isEmpty()) return std::nullopt;  // ".pdf" alone
    if (suffix == QLatin1String("pdf")) return DocumentKind::Pdf;
    if (suffix == QLatin1String("png")) return DocumentKind::Png;
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")) return DocumentKind::Jpeg;
    return std::nullopt;
}

QString attachments_root(const QString& data_dir) {
    const QString root = data_dir.isEmpty() ? config::data_dir() : data_dir;
    return QDir(root).filePath(QStringLiteral("attachments"));
}

QString stored_attachment_path(const QString& path, const QString& data_dir) {
    const QString root = QDir::cleanPath(QFileInfo(attachments_root(data_dir)).absoluteFilePath());
    const QString file = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (!file.startsWith(root + u'/')) return path;
    return file.mid(root.size() + 1);
}

QString resolve_attachment(const QString& stored, const QString& data_dir) {
    if (stored.isEmpty() || QDir::isAbsolutePath(stored)) return stored;
    return QDir::cleanPath(QFileInfo(attachments_root(data_dir)).absoluteFilePath() + u'/' + stored);
}

std::optional<QString> relative_attachment_form(const QString& stored) {
    const bool windows = windows_absolute(stored);
    if (!windows && !stored.startsWith(u'/')) return std::nullopt;
    QString path = stored;
    if (windows) path.replace(u'\\', u'/');
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    // Windows names folders without regard to letter case.
    const Qt::CaseSensitivity cs = windows ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (qsizetype i = parts.size() - 2; i >= 0; --i) {
        if (parts.at(i).compare(QLatin1String("attachments"), cs) != 0) continue;
        const QStringList rest = parts.mid(i + 1);
        for (const QString& part : rest)
            if (part == QLatin1String(".") || part == QLatin1String("..")) return std::nullopt;
        return rest.join(u'/');
    }
    return std::nullopt;
}

int make_attachment_paths_relative(sqlite3* db) {
    int changed = 0;
    for (const auto& c : kAttachedColumns) {
        if (!has_column(db, c.table, c.column)) continue;
        const std::string table = std::string("\"") + c.table + "\"";
        changed +=
            relative_values(db,
                            std::string("SELECT rowid, ") + c.column + " FROM " + table + " WHERE " +
                                c.column + " IS NOT NULL",
                            std::string("UPDATE ") + table + " SET " + c.column + " = ? WHERE rowid = ?");
    }
    if (has_column(db, "PARAMETRES", "valeur"))
        changed += relative_values(
            db, std::string("SELECT rowid, valeur FROM \"PARAMETRES\" WHERE cle = '") + kLogoKey + "'",
            "UPDATE \"PARAMETRES\" SET valeur = ? WHERE rowid = ?");
    return changed;
}

std::vector<QString> named_attachments(sqlite3* db) {
    std::set<QString> out;
    const auto collect = [&](const std::string& sql) {
        const StatementHandle st = prepare_handle(db, sql);
        for (;;) {
            const int rc = sqlite3_step(st.get());
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) throw_error(db, rc);
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
            if (!text) continue;
            const QString stored = QString::fromUtf8(text, sqlite3_column_bytes(st.get(), 0));
            if (stored.isEmpty()) continue;
            if (QDir::isAbsolutePath(stored) || windows_absolute(stored)) {
                if (const auto relative = relative_attachment_form(stored)) out.insert(*relative);
                continue;
            }
            const QString clean = QDir::cleanPath(stored);
            if (clean != QLatin1String("..") && !clean.startsWith(QLatin1String("../"))) out.insert(clean);
        }
    };
    for (const auto& c : kAttachedColumns)
        if (has_column(db, c.table, c.column))
            collect(std::string("SELECT ") + c.column + " FROM \"" + c.table + "\" WHERE " + c.column +
                    " IS NOT NULL");
    if (has_column(db, "PARAMETRES", "valeur"))
        collect(std::string("SELECT valeur FROM \"PARAMETRES\" WHERE cle = '") + kLogoKey + "'");
    return {out.begin(), out.end()};
}

QString stage_attachment(Session& s, const QString& source, const QString& folder,
                         const AttachmentNamer& name_for) {
    const QFileInfo source_info(source);
    if (!source_info.exists()) throw file_error("errors.file_missing", source);
    // The desktop later opens the copy by its name: the name must promise what the content is.
    const auto kind = kind_by_name(source_info.fileName());
    if (!kind || document_kind(source) != kind) throw file_error("errors.file_type", source);

    QFile from(source);
    const QDir dir = open_copy(from, folder);

    QString target;
    for (int counter = 0; counter < kMaxCandidates && target.isEmpty(); ++counter) {
        const QString candidate = dir.filePath(fit_attachment_name(name_for(counter)));
        if (!name_taken(candidate) && reserve(candidate)) target = candidate;
    }
    if (target.isEmpty()) throw AttachmentError("no free file name in " + folder.toStdString());
    if (kind_by_name(target) != kind) {
        release(target);
        throw file_error("errors.file_type", source);
    }

    const QString temporary =
        dir.filePath(QLatin1Char('.') + QFileInfo(target).fileName() + QLatin1Char('.') +
                     QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".part"));
    std::shared_ptr<StagedLock> lock;
    try {
        const int fd =
            ::open(QFile::encodeName(temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            const int err = errno;
            if (is_disk_full(err)) throw DiskFull(folder);
            throw AttachmentError("cannot create " + temporary.toStdString() + ": " + std::strerror(err));
        }
        lock = std::make_shared<StagedLock>(fd);
        ::flock(fd, LOCK_EX | LOCK_NB);  // a new file: nobody else holds it
        write_copy(from, fd, temporary, kCopyPermissions, source_info);
        // The copy's name too, before the row that names it commits: the start-up finds it after a
        // power cut, and puts it in place if the move was lost.
        if (!sync_folder(folder)) {
            const int err = errno;
            QFile::remove(temporary);
            if (is_disk_full(err)) throw DiskFull(folder);
            throw AttachmentError("cannot write " + temporary.toStdString() + ": " + std::strerror(err));
        }
    } catch (...) {
        release(target);
        throw;
    }
    // The name stays reserved until the file is there (or given up), so no later copy takes it.
    s.on_end([temporary, target, lock](bool committed) {
        if (!committed) {
            QFile::remove(temporary);
            release(target);
            return;
        }
        try {
            put_in_place(temporary, target);
        } catch (...) {
            QFile::remove(temporary);
            release(target);
            throw;
        }
        release(target);
    });
    return stored_attachment_path(target);
}

OpenableFile openable_attachment(const QString& stored, const QString& data_dir) {
    OpenableFile out;
    const QFileInfo file(resolve_attachment(stored, data_dir));
    if (stored.isEmpty() || !file.exists()) {
        out.error_key = QStringLiteral("errors.file_missing");
        return out;
    }
    // Both sides with every link resolved, so that neither ".." nor a link leads out of the folder.
    const QString root = QFileInfo(attachments_root(data_dir)).canonicalFilePath();
    const QString resolved = file.canonicalFilePath();
    if (!file.isAbsolute() || root.isEmpty() || resolved.isEmpty() ||
        !resolved.startsWith(root + QLatin1Char('/')) || !QFileInfo(resolved).isFile()) {
        out.error_key = QStringLiteral("errors.file_outside_attachments");
        return out;
    }
    // The name the desktop goes by, and the content, must both be those of one document kind.
    const auto kind = document_kind(resolved);
    if (!kind || kind_by_name(resolved) != kind || kind_by_name(file.fileName()) != kind) {
        out.error_key = QStringLiteral("errors.file_type");
        return out;
    }
    out.path = resolved;
    return out;
}

int recover_staged_attachments(Session& s, const QString& data_dir) {
    const QString root = attachments_root(data_dir);
    if (!QFileInfo(root).isDir()) return 0;
    static const QRegularExpression staged(QStringLiteral("^\\.(.+)\\.[0-9a-f]{32}\\.part$"));
    int settled = 0;
    // Only the staged names are looked at: the start reads no more of the folder than its listing.
    QDirIterator it(root, {QStringLiteral(".*.part")}, QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString temporary = it.next();
        const auto m = staged.match(it.fileName());
        if (!m.hasMatch()) continue;
        const int fd = ::open(QFile::encodeName(temporary).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        const StagedLock held(fd);
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) continue;  // its writer is still at work
        const QString target = QDir(QFileInfo(temporary).path()).filePath(m.captured(1));
        // The row holds the path as it was given when staged: compared once both are cleaned.
        const QString wanted = QDir::cleanPath(QFileInfo(target).absoluteFilePath());
        QString pattern = QStringLiteral("%/");
        for (const QChar c : m.captured(1)) {
            if (c == u'\\' || c == u'%' || c == u'_') pattern += u'\\';
            pattern += c;
        }
        bool named = false;
        for (const auto& c : kAttachedColumns) {
            const std::string sql = std::string("SELECT ") + c.column + " FROM \"" + c.table + "\" WHERE " +
                                    c.column + " LIKE ? ESCAPE '\\'";
            s.each(
                sql,
                [&](const Statement& row) {
                    const QString file = resolve_attachment(row.column_text(0), data_dir);
                    if (QDir::cleanPath(QFileInfo(file).absoluteFilePath()) == wanted) named = true;
                },
                pattern);
            if (named) break;
        }
        try {
            if (named && !QFileInfo::exists(target))
                put_in_place(temporary, target);  // committed, then caught before its move
            else
                QFile::remove(temporary);  // rolled back by the crash, or already in place
            ++settled;
        } catch (const std::exception&) {
            // Left for the next start rather than stopping this one.
        }
    }
    return settled;
}

}  // namespace darsova::db
