/*
 * Carries a database restore through to its end, even across a crash, and clears what interrupted
 * work left behind. A RestoreWorkingFolder holds a lock while it lives; mark writes one random
 * number both into the database to be restored and into a state file, and finish, called after the
 * database is in place, swaps the attachments and resets that number to 0. At start-up
 * recover_interrupted_restores compares the two numbers: equal means that the database was already
 * replaced and the swap must be completed, otherwise the working folder is just removed.
 * sweep_archive_leftovers separately deletes partly written backup archives.
 */
#include "darsova/database/backup_recovery.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "darsova/config.h"
#include "darsova/database/engine.h"
#include "darsova/database/sqlite_handle.h"
#include "darsova/foundation/durable_write.h"

namespace darsova::db {
namespace {

Q_LOGGING_CATEGORY(lcRecovery, "darsova")

const char* const kLockFile = "verrou";
const char* const kStateFile = "etat";
const char* const kContent = "contenu";
constexpr int kBusyMs = 10000;

std::filesystem::path fs_path(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QString attachments_of(const QString& data_dir) {
    return QDir(data_dir).filePath(QStringLiteral("attachments"));
}

// Counts a dangling link as present, which exists() alone would miss.
bool present(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

int user_version(const QString& database) {
    // Opened without SQLITE_OPEN_CREATE, so a missing database is not replaced by a new empty one
    // whose version would read 0.
    const SqliteHandle db = open_handle(database, SQLITE_OPEN_READWRITE, kBusyMs);
    const StatementHandle st = prepare_handle(db.get(), "PRAGMA user_version");
    const int rc = sqlite3_step(st.get());
    if (rc != SQLITE_ROW) throw_error(db.get(), rc);
    return sqlite3_column_int(st.get(), 0);
}

void set_user_version(const QString& database, int value) {
    const SqliteHandle db = open_handle(database, SQLITE_OPEN_READWRITE, kBusyMs);
    const std::string sql = "PRAGMA user_version = " + std::to_string(value);
    const int rc = sqlite3_exec(db.get(), sql.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) throw_error(db.get(), rc);
}

// The move of the attachments, in an order that can be taken up again from any point: the live
// folder goes aside unless the previous folder is there already (then it went), the unpacked one
// takes its place (an empty folder that the data folder's function made meanwhile gives way).
void swap_attachments(const QString& data_dir, const QString& working, const QString& previous_name) {
    const QString live = attachments_of(data_dir);
    const QString previous = QDir(data_dir).filePath(previous_name);
    if (!present(previous) && present(live)) std::filesystem::rename(fs_path(live), fs_path(previous));
    const QString unpacked =
        QDir(QDir(working).filePath(QString::fromLatin1(kContent))).filePath(QStringLiteral("attachments"));
    // A link in place of the unpacked folder is not moved in; like an archive without attachments,
    // it leads to the other branch, which makes sure that a live folder exists.
    if (QFileInfo(unpacked).isDir() && !QFileInfo(unpacked).isSymLink()) {
        if (QFileInfo(live).isDir()) QDir(data_dir).rmdir(QStringLiteral("attachments"));  // only when empty
        std::error_code ec;
        std::filesystem::rename(fs_path(unpacked), fs_path(live), ec);
        // Same volume, so a rename is enough; a copy when the system refuses it.
        if (ec)
            std::filesystem::copy(fs_path(unpacked), fs_path(live), std::filesystem::copy_options::recursive);
    } else {
        std::filesystem::create_directories(fs_path(live));
    }
}

// A missing, unreadable or malformed state gives an empty object, hence mark 0 for the caller,
// which then discards the folder without touching the live data.
QJsonObject read_state(const QString& working) {
    QFile f(QDir(working).filePath(QString::fromLatin1(kStateFile)));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(f.read(4096)).object();
}

}  // namespace

RestoreWorkingFolder::RestoreWorkingFolder(const QString& data_dir) : data_dir_(data_dir) {
    // mkdtemp writes the chosen name over the six X in this buffer, so the path is read back from
    // it afterwards.
    QByteArray pattern = QFile::encodeName(
        QDir(data_dir).filePath(QString::fromLatin1(RESTORE_WORKING_PREFIX) + QStringLiteral("XXXXXX")));
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create the restore's working folder in " + data_dir.toStdString() +
                                 ": " + std::strerror(errno));
    path_ = QFile::decodeName(pattern);
    const QByteArray lock = QFile::encodeName(QDir(path_).filePath(QString::fromLatin1(kLockFile)));
    // The flock belongs to this open descriptor: the system drops it when the process dies, which
    // is how a later start-up tells an abandoned folder from one in use.
    lock_ = ::open(lock.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock_ < 0 || ::flock(lock_, LOCK_EX | LOCK_NB) != 0 ||
        !QDir(path_).mkdir(QString::fromLatin1(kContent))) {
        // Taken before the clean-up, whose own system calls could overwrite errno.
        const std::string detail = std::strerror(errno);
        if (lock_ >= 0) ::close(lock_);
        lock_ = -1;
        QDir(path_).removeRecursively();
        throw std::runtime_error("cannot prepare the restore's working folder " + path_.toStdString() + ": " +
                                 detail);
    }
}

RestoreWorkingFolder::~RestoreWorkingFolder() {
    // Emptied while still locked, so that no start-up takes up a folder being removed.
    if (!kept_ && !QDir(path_).removeRecursively())
        qCWarning(lcRecovery, "restore: working folder %s not removed", qPrintable(path_));
    if (lock_ >= 0) ::close(lock_);
}

QString RestoreWorkingFolder::path() const {
    return path_;
}

QString RestoreWorkingFolder::content() const {
    return QDir(path_).filePath(QString::fromLatin1(kContent));
}

void RestoreWorkingFolder::mark(const QString& database, const QString& previous_name) {
    // The upper bound is excluded, so the mark lies between 1 and INT_MAX - 1 and is never 0, the
    // value that stands for no restore pending.
    const int mark = static_cast<int>(QRandomGenerator::system()->bounded(1, INT_MAX));
    // user_version is stored in the database file itself, so a copy of its content over the live
    // database carries the mark along. A stop before the state file is written leaves a folder
    // with no mark to match, which start-up removes.
    set_user_version(database, mark);
    // finish needs this name, so mark must have run before it. O_EXCL on the state file makes a
    // second mark on the same folder fail.
    previous_ = previous_name;
    const QJsonObject state{{"marque", mark}, {"precedent", previous_name}};
    const QByteArray file = QFile::encodeName(QDir(path_).filePath(QString::fromLatin1(kStateFile)));
    const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    // The state, its name and the working folder's own name on the disk: after a power cut the
    // start-up must find them to complete the restore.
    const bool written = fd >= 0 &&
                         write_all_durably(fd, QJsonDocument(state).toJson(QJsonDocument::Compact)) &&
                         sync_folder(path_) && sync_folder(data_dir_);
    if (fd >= 0) ::close(fd);
    if (!written) throw std::runtime_error("cannot write the restore's state in " + path_.toStdString());
}

void RestoreWorkingFolder::finish(const QString& live_database) {
    swap_attachments(data_dir_, path_, previous_);
    // The moves on the disk before the mark that would have them redone goes.
    sync_folder(data_dir_);
    // Last step: once the live database reads 0 it matches no mark, and a start-up that still
    // finds the working folder only deletes it.
    set_user_version(live_database, 0);
}

int recover_interrupted_restores(const QString& live_database, const QString& data_dir) {
    const QString dir = data_dir.isEmpty() ? config::data_dir() : data_dir;
    // The six characters are those that mkdtemp put in place of the X; other folders in the data
    // folder are passed over.
    static const QRegularExpression working_name(
        QStringLiteral("^") + QRegularExpression::escape(QString::fromLatin1(RESTORE_WORKING_PREFIX)) +
        QStringLiteral("[0-9A-Za-z]{6}$"));
    // Accepts "attachments_avant_restauration_20250102_030405" with or without a suffix such as
    // "_2". No separator can match, so the name read from the state stays directly inside the data
    // folder.
    static const QRegularExpression previous_name(
        QStringLiteral("^attachments_avant_restauration_\\d{8}_\\d{6}(_\\d+)?$"));
    int settled = 0;
    for (const QFileInfo& entry : QDir(dir).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (entry.isSymLink() || !working_name.match(entry.fileName()).hasMatch()) continue;
        const QString working = entry.absoluteFilePath();
        const QByteArray lock = QFile::encodeName(QDir(working).filePath(QString::fromLatin1(kLockFile)));
        const int fd = ::open(lock.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        // Tried without waiting, so a running restore does not hold up the start. Once obtained,
        // the lock is kept until the folder is settled; a folder with no lock file is settled
        // without one.
        if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);  // its restore is still at work
            continue;
        }
        try {
            const QJsonObject state = read_state(working);
            const int mark = state.value(QLatin1String("marque")).toInt(0);
            const QString previous = state.value(QLatin1String("precedent")).toString();
            // The database is opened only when the state holds a usable mark and name. With mark
            // 7421 in the state, a live version of 7421 means the copy went through; any other
            // value means that it did not, or that the restore was already finished.
            if (mark != 0 && previous_name.match(previous).hasMatch() &&
                user_version(live_database) == mark) {
                // The copy was made before the stop: the restore is completed, not undone.
                swap_attachments(dir, working, previous);
                set_user_version(live_database, 0);
                qCWarning(lcRecovery, "restore interrupted after the copy of the database: completed");
            }
            if (!QDir(working).removeRecursively())
                qCWarning(lcRecovery, "restore: working folder %s not removed", qPrintable(working));
            ++settled;
        } catch (const std::exception& e) {
            // Left for the next start rather than stopping this one.
            qCWarning(lcRecovery, "restore: working folder %s not settled: %s", qPrintable(working),
                      e.what());
        }
        if (fd >= 0) ::close(fd);
    }
    return settled;
}

int sweep_archive_leftovers(Session& s) {
    // Matches "darsova_auto_20250102_030405_006.zip.aB3xYz", a temporary name, but not the
    // finished "darsova_auto_20250102_030405_006.zip", which must stay.
    static const QRegularExpression left(
        QStringLiteral("^darsova_(manuelle|auto|securite)_\\d{8}_\\d{6}_\\d{3}\\.zip\\.[0-9A-Za-z]{6}$"));
    QStringList folders{QDir(config::data_dir()).filePath(QStringLiteral("backups"))};
    const auto configured =
        s.scalar<QString>("SELECT valeur FROM \"PARAMETRES\" WHERE cle = 'sauvegarde.dossier'");
    // A relative setting is ignored, as it would be looked up from whatever directory the process
    // runs in. If it names the default folder again, the second pass finds nothing left to count.
    if (configured && !configured->isEmpty() && QDir::isAbsolutePath(*configured)) folders << *configured;
    int removed = 0;
    for (const QString& folder : folders) {
        for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
            if (f.isSymLink() || !left.match(f.fileName()).hasMatch()) continue;
            // A file that cannot be removed is not counted and does not stop the sweep.
            if (QFile::remove(f.absoluteFilePath())) ++removed;
        }
    }
    return removed;
}

}  // namespace darsova::db
