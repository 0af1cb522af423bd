#include "darsova/database/scratch_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace darsova::db {
namespace {

const char* const LOCK_FILE = ".verrou";
// A folder without a lock file is an older version's or one that is being made: it goes only once
// nothing in it has changed for this long.
constexpr qint64 kUnlockedAgeSeconds = 24 * 3600;

// The latest change of the folder or of anything beneath it.
QDateTime last_change(const QString& folder) {
    QDateTime latest = QFileInfo(folder).lastModified();
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        latest = std::max(latest, it.fileInfo().lastModified());
    }
    return latest;
}

// Whether the folder's process is gone; `held` keeps the lock taken for as long as it is removed.
bool abandoned(const QString& folder, int& held) {
    const QByteArray lock = QFile::encodeName(QDir(folder).filePath(QString::fromLatin1(LOCK_FILE)));
    struct stat st {};
    if (::lstat(lock.constData(), &st) != 0)
        return last_change(folder).secsTo(QDateTime::currentDateTime()) > kUnlockedAgeSeconds;
    if (!S_ISREG(st.st_mode)) return false;
    held = ::open(lock.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    return held >= 0 && ::flock(held, LOCK_EX | LOCK_NB) == 0;
}

}  // namespace

ScratchFolder::ScratchFolder() : dir_(QDir(QDir::tempPath()).filePath(QStringLiteral("darsova-XXXXXX"))) {
    if (!dir_.isValid()) return;
    fd_ = ::open(QFile::encodeName(dir_.filePath(QString::fromLatin1(LOCK_FILE))).constData(),
                 O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ >= 0) ::flock(fd_, LOCK_EX | LOCK_NB);  // a new file: nobody else holds it
}

ScratchFolder::~ScratchFolder() {
    // The folder goes first, while still locked, so that no sweep takes it half-removed.
    dir_.remove();
    if (fd_ >= 0) ::close(fd_);
}

QString ScratchFolder::path() const {
    return fd_ >= 0 ? dir_.path() : QString();
}

QString scratch_folder() {
    static const ScratchFolder folder;
    return folder.path();
}

int sweep_scratch_folders(const QString& temporary_folder) {
    static const QRegularExpression name(QStringLiteral("^darsova-[0-9A-Za-z]{6}$"));
    const QString root = temporary_folder.isEmpty() ? QDir::tempPath() : temporary_folder;
    int removed = 0;
    for (const QString& entry : QDir(root).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (!name.match(entry).hasMatch()) continue;
        const QString folder = QDir(root).filePath(entry);
        struct stat st {};
        // The entry itself: a link is never followed, another account's folder never touched.
        if (::lstat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode) ||
            st.st_uid != ::geteuid())
            continue;
        int held = -1;
        if (abandoned(folder, held) && QDir(folder).removeRecursively()) ++removed;
        if (held >= 0) ::close(held);
    }
    return removed;
}

}  // namespace darsova::db
