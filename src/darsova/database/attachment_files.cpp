#include "darsova/database/attachment_files.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <cerrno>
#include <filesystem>
#include <mutex>
#include <set>
#include <stdexcept>
#include <system_error>

#include "darsova/config.h"
#include "darsova/database/engine.h"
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

std::filesystem::path fs_path(const QString& path) {
    return std::filesystem::path(path.toStdU16String());
}

// Puts the complete temporary file at its final name without ever replacing a file there.
void put_in_place(const QString& temporary, const QString& target) {
    if (::link(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) == 0) {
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
}

BusinessError file_error(const char* key, const QString& path) {
    return BusinessError(QString::fromLatin1(key), {{QStringLiteral("path"), path}});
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

QString attachments_root(const QString& data_dir) {
    const QString root = data_dir.isEmpty() ? config::data_dir() : data_dir;
    return QDir(root).filePath(QStringLiteral("attachments"));
}

QString stage_attachment(Session& s, const QString& source, const QString& folder,
                         const AttachmentNamer& name_for) {
    const QFileInfo source_info(source);
    if (!source_info.exists()) throw file_error("errors.file_missing", source);
    if (!document_kind(source)) throw file_error("errors.file_type", source);

    QFile from(source);
    if (!from.open(QIODevice::ReadOnly))
        throw AttachmentError("cannot read " + source.toStdString() + ": " +
                              from.errorString().toStdString());
    QDir dir(folder);
    if (!dir.mkpath(QStringLiteral(".")))
        throw AttachmentError("cannot create the folder " + folder.toStdString());

    QString target;
    for (int counter = 0; counter < kMaxCandidates && target.isEmpty(); ++counter) {
        const QString candidate = dir.filePath(name_for(counter));
        if (!name_taken(candidate) && reserve(candidate)) target = candidate;
    }
    if (target.isEmpty()) throw AttachmentError("no free file name in " + folder.toStdString());

    const QString temporary =
        dir.filePath(QLatin1Char('.') + QFileInfo(target).fileName() + QLatin1Char('.') +
                     QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".part"));
    try {
        QFile to(temporary);
        if (!to.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            throw AttachmentError("cannot create " + temporary.toStdString() + ": " +
                                  to.errorString().toStdString());
        try {
            copy_file_content(from, to);
            to.setPermissions(kCopyPermissions);
            to.setFileTime(source_info.lastModified(), QFileDevice::FileModificationTime);
            to.setFileTime(source_info.lastRead(), QFileDevice::FileAccessTime);
            to.close();
        } catch (...) {
            to.close();
            to.remove();
            throw;
        }
    } catch (...) {
        release(target);
        throw;
    }
    // The name stays reserved until the file is there (or given up), so no later copy takes it.
    s.on_end([temporary, target](bool committed) {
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
    return target;
}

OpenableFile openable_attachment(const QString& stored, const QString& data_dir) {
    OpenableFile out;
    const QFileInfo file(stored);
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
    if (!document_kind(resolved)) {
        out.error_key = QStringLiteral("errors.file_type");
        return out;
    }
    out.path = resolved;
    return out;
}

}  // namespace darsova::db
