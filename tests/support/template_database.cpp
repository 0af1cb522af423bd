#include "support/template_database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <map>
#include <mutex>
#include <stdexcept>

#include "darsova/config.h"
#include "darsova/database/bootstrap.h"
#include "darsova/database/engine.h"

namespace darsova::testing {
namespace {

std::runtime_error failure(const QString& what) {
    return std::runtime_error(what.toStdString());
}

QFileInfo test_binary() {
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget());
}

// What the template was made from: the binary (its seed code) and the migration scripts. A
// template whose recorded origin differs is made again.
QByteArray origin() {
    QByteArray out;
    const auto stamp = [&](const QFileInfo& f) {
        out += f.fileName().toUtf8() + ' ' + QByteArray::number(f.size()) + ' ' +
               QByteArray::number(f.lastModified().toMSecsSinceEpoch()) + '\n';
    };
    stamp(test_binary());
    const QDir scripts(QDir(config::resource_dir()).filePath(QStringLiteral("database/migrations")));
    for (const QFileInfo& f : scripts.entryInfoList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        stamp(f);
    return out;
}

// Holds an exclusive lock on a file for its lifetime.
class FileLock {
  public:
    explicit FileLock(const QString& path)
        : fd_(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT, 0644)) {
        if (fd_ < 0 || ::flock(fd_, LOCK_EX) != 0) throw failure(QStringLiteral("cannot lock ") + path);
    }
    ~FileLock() {
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

  private:
    int fd_;
};

// Sets DARSOVA_DATA_DIR for its lifetime.
class DataDirScope {
  public:
    explicit DataDirScope(const QString& dir)
        : had_previous_(qEnvironmentVariableIsSet("DARSOVA_DATA_DIR")),
          previous_(qgetenv("DARSOVA_DATA_DIR")) {
        qputenv("DARSOVA_DATA_DIR", dir.toUtf8());
    }
    ~DataDirScope() {
        if (had_previous_)
            qputenv("DARSOVA_DATA_DIR", previous_);
        else
            qunsetenv("DARSOVA_DATA_DIR");
    }
    DataDirScope(const DataDirScope&) = delete;
    DataDirScope& operator=(const DataDirScope&) = delete;

  private:
    bool had_previous_;
    QByteArray previous_;
};

// Bootstraps a new database in a folder of its own, as a test did before, and moves it to `path`.
void make_template(const QString& folder, const QString& path, bool with_curriculum) {
    QTemporaryDir work(QDir(folder).filePath(QStringLiteral("making-XXXXXX")));
    if (!work.isValid()) throw failure(QStringLiteral("cannot create a folder in ") + folder);
    const QString made = QDir(work.path()).filePath(QStringLiteral("darsova.db"));
    {
        const DataDirScope data(work.path());
        db::bootstrap({}, with_curriculum);
        db::get_engine().dispose();
    }
    // Every connection is closed, so the write-ahead log is folded into the file; the file alone is
    // the database (its header keeps the WAL mode that every connection sets anyway).
    if (QFileInfo::exists(made + QStringLiteral("-wal"))) {
        sqlite3* handle = nullptr;
        sqlite3_open(QFile::encodeName(made).constData(), &handle);
        sqlite3_exec(handle, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
        sqlite3_close(handle);
    }
    QFile::remove(path);
    if (!QFile::rename(made, path)) throw failure(QStringLiteral("cannot move the template to ") + path);
}

}  // namespace

QString template_database(bool with_curriculum) {
    static std::mutex mutex;
    static std::map<bool, QString> ready;  // checked once per process
    const std::lock_guard guard(mutex);
    if (auto it = ready.find(with_curriculum); it != ready.end()) return it->second;

    const QFileInfo binary = test_binary();
    const QString folder = QDir(binary.absolutePath()).filePath(QStringLiteral("test-databases"));
    if (!QDir().mkpath(folder)) throw failure(QStringLiteral("cannot create ") + folder);
    const QString base = QDir(folder).filePath(
        binary.fileName() + (with_curriculum ? QStringLiteral("-curriculum") : QStringLiteral("-reference")));
    const QString path = base + QStringLiteral(".db");
    const QString origin_path = base + QStringLiteral(".origin");
    const QByteArray wanted = origin();

    const FileLock lock(base + QStringLiteral(".lock"));
    QFile recorded(origin_path);
    const bool current =
        QFileInfo::exists(path) && recorded.open(QIODevice::ReadOnly) && recorded.readAll() == wanted;
    recorded.close();
    if (!current) {
        QFile::remove(origin_path);
        make_template(folder, path, with_curriculum);
        QFile out(origin_path);
        if (!out.open(QIODevice::WriteOnly) || out.write(wanted) != wanted.size())
            throw failure(QStringLiteral("cannot write ") + origin_path);
    }
    ready[with_curriculum] = path;
    return path;
}

void copy_template_database(bool with_curriculum, const QString& db_path) {
    const QString source = template_database(with_curriculum);
    if (!QFile::copy(source, db_path))
        throw failure(QStringLiteral("cannot copy the template to ") + db_path);
    // A copy is writable whatever the template's permissions.
    QFile::setPermissions(db_path, QFile::permissions(db_path) | QFile::WriteOwner | QFile::ReadOwner);
}

}  // namespace darsova::testing
