/*
 * Copies a source file into a folder under a free name and builds the names to try.
 * copy_attachment asks the namer for one candidate after another, shortens each with
 * fit_attachment_name and creates it exclusively, then hands the open descriptor to write_copy,
 * which fills it, sets permissions and times, and deletes it on failure. The source is opened once
 * and read only after a candidate has been created, so skipped names leave its read position at
 * the start. Failures travel as exceptions, and the caller of write_copy keeps ownership of the
 * descriptor.
 */
#include "darsova/database/attachments.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "darsova/foundation/disk_full.h"
#include "darsova/foundation/durable_write.h"
#include "darsova/foundation/errors.h"

namespace darsova::db {
namespace {

// Beyond this many taken names something is wrong with the folder (or the namer never changes).
constexpr int kMaxCandidates = 100000;

// exists() follows links and is false for a dangling one, yet the exclusive creation would fail on
// it; the second test lets the loop move on to the next name.
bool name_taken(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Told from the system's error number: a QFile keeps only a text, and none at all for a write
// that a full disk cut short.
[[noreturn]] void write_failed(int error_number, const QString& to) {
    if (is_disk_full(error_number)) throw DiskFull(QFileInfo(to).absolutePath());
    throw AttachmentError("cannot write " + to.toStdString() + ": " + std::strerror(error_number));
}

// Splits milliseconds into seconds and nanoseconds: 1500 ms gives 1 s and 500000000 ns.
timespec time_of(const QDateTime& t) {
    const qint64 ms = t.toMSecsSinceEpoch();
    return timespec{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000};
}

}  // namespace

void copy_file_content(QFile& from, int fd, const QString& to) {
    constexpr qint64 kChunk = 1 << 16;
    while (!from.atEnd()) {
        const QByteArray block = from.read(kChunk);
        if (block.isEmpty() && from.error() != QFileDevice::NoError)
            throw AttachmentError("cannot read " + from.fileName().toStdString() + ": " +
                                  from.errorString().toStdString());
        if (!write_all(fd, block.constData(), block.size())) write_failed(errno, to);
    }
    // write_all may leave the data in the system's cache; returning only after this sync lets a
    // caller commit a row that names the file.
    if (::fdatasync(fd) != 0) write_failed(errno, to);
}

void keep_file_times(int fd, const QFileInfo& source) {
    // futimens expects access time first, then modification time. Its result is not checked, so a
    // refusal does not fail the copy.
    const timespec times[2] = {time_of(source.lastRead()), time_of(source.lastModified())};
    ::futimens(fd, times);
}

QDir open_copy(QFile& from, const QString& folder) {
    if (!from.open(QIODevice::ReadOnly))
        throw AttachmentError("cannot read " + from.fileName().toStdString() + ": " +
                              from.errorString().toStdString());
    // Reached only once the source is open, so an unreadable source creates no folder.
    QDir dir(folder);
    if (!dir.mkpath(QStringLiteral(".")))
        throw AttachmentError("cannot create the folder " + folder.toStdString());
    return dir;
}

void write_copy(QFile& from, int fd, const QString& path, QFileDevice::Permissions permissions,
                const QFileInfo& source_info) {
    try {
        copy_file_content(from, fd, path);
        QFile::setPermissions(path, permissions);
        keep_file_times(fd, source_info);
    } catch (...) {
        // Removes by path, so the caller must have created this file itself and not merely found
        // it there.
        QFile::remove(path);
        throw;
    }
}

QString copy_attachment(const QString& source, const QString& folder, const AttachmentNamer& name_for) {
    const QFileInfo source_info(source);
    if (!source_info.exists())
        throw darsova::BusinessError(QStringLiteral("errors.file_missing"),
                                     {{QStringLiteral("path"), source}});

    QFile from(source);
    const QDir dir = open_copy(from, folder);

    for (int counter = 0; counter < kMaxCandidates; ++counter) {
        const QString path = dir.filePath(fit_attachment_name(name_for(counter)));
        if (name_taken(path)) continue;
        // O_EXCL fails when the name exists: a file created by someone else since the check above
        // is never overwritten; the next name is tried instead.
        const int fd =
            ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            // Saved first, because name_taken makes system calls that may change errno. A name
            // that exists now was lost to another writer and is skipped; any other failure ends
            // the copy.
            const int err = errno;
            if (name_taken(path)) continue;
            write_failed(err, path);
        }
        try {
            write_copy(from, fd, path, from.permissions(), source_info);
        } catch (...) {
            ::close(fd);
            throw;
        }
        ::close(fd);
        return path;
    }
    throw AttachmentError("no free file name in " + folder.toStdString());
}

QString fit_attachment_name(const QString& name) {
    if (name.toUtf8().size() <= MAX_ATTACHMENT_NAME_BYTES) return name;
    const qsizetype dot = name.lastIndexOf(u'.');
    // An extension is kept when it looks like one (".pdf", ".jpeg"), not a long tail after a dot.
    const bool has_extension = dot > 0 && name.size() - dot <= 10;
    const QString extension = has_extension ? name.mid(dot) : QString();
    QString base = has_extension ? name.left(dot) : name;
    // 250 letters "a" plus ".pdf" make 254 bytes: the room is 200 - 4 = 196, so 196 letters and
    // the extension remain.
    const qsizetype room = MAX_ATTACHMENT_NAME_BYTES - extension.toUtf8().size();
    qsizetype bytes = 0, kept = 0;
    while (kept < base.size()) {
        // A surrogate pair is measured and kept as one step, since half of it is not a valid
        // character.
        const qsizetype step = base.at(kept).isHighSurrogate() && kept + 1 < base.size() ? 2 : 1;
        const qsizetype size = base.mid(kept, step).toUtf8().size();
        if (bytes + size > room) break;
        bytes += size;
        kept += step;
    }
    base.truncate(kept);
    return base + extension;
}

QString attachment_stem(const QString& prefix) {
    QString stem;
    for (const char32_t cp : prefix.toUcs4()) {
        if (QChar::isLetterOrNumber(cp) || cp == U'-' || cp == U'_') stem += QString::fromUcs4(&cp, 1);
    }
    return stem.isEmpty() ? QStringLiteral("doc") : stem;
}

QString dated_attachment_name(const QString& stem, const QDate& day, const QString& source_name,
                              int counter) {
    QString name = stem + u'_' + day.toString(QStringLiteral("yyyyMMdd")) + u'_';
    if (counter > 0) name += QString::number(counter) + u'_';
    // The source name comes last so that its extension stays and shortening eats its end first,
    // before the counter that tells candidates apart.
    return name + source_name;
}

}  // namespace darsova::db
