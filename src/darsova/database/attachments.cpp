#include "darsova/database/attachments.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "darsova/foundation/disk_full.h"
#include "darsova/foundation/errors.h"

namespace darsova::db {
namespace {

// Beyond this many taken names something is wrong with the folder (or the namer never changes).
constexpr int kMaxCandidates = 100000;

bool name_taken(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

[[noreturn]] void write_failed(const QFile& to) {
    if (is_disk_full(to)) throw DiskFull(QFileInfo(to.fileName()).absolutePath());
    throw AttachmentError("cannot write " + to.fileName().toStdString() + ": " +
                          to.errorString().toStdString());
}

}  // namespace

void copy_file_content(QFile& from, QFile& to) {
    constexpr qint64 kChunk = 1 << 16;
    while (!from.atEnd()) {
        const QByteArray block = from.read(kChunk);
        if (block.isEmpty() && from.error() != QFileDevice::NoError)
            throw AttachmentError("cannot read " + from.fileName().toStdString() + ": " +
                                  from.errorString().toStdString());
        if (to.write(block) != block.size()) write_failed(to);
    }
    if (!to.flush()) write_failed(to);
}

QString copy_attachment(const QString& source, const QString& folder, const AttachmentNamer& name_for) {
    const QFileInfo source_info(source);
    if (!source_info.exists())
        throw darsova::BusinessError(QStringLiteral("errors.file_missing"),
                                     {{QStringLiteral("path"), source}});

    QFile from(source);
    if (!from.open(QIODevice::ReadOnly))
        throw AttachmentError("cannot read " + source.toStdString() + ": " +
                              from.errorString().toStdString());

    QDir dir(folder);
    if (!dir.mkpath(QStringLiteral(".")))
        throw AttachmentError("cannot create the folder " + folder.toStdString());

    for (int counter = 0; counter < kMaxCandidates; ++counter) {
        const QString path = dir.filePath(fit_attachment_name(name_for(counter)));
        if (name_taken(path)) continue;
        QFile to(path);
        // NewOnly fails when the name exists: a file created by someone else since the check
        // above is never overwritten; the next name is tried instead.
        if (!to.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (name_taken(path)) continue;
            throw AttachmentError("cannot create " + path.toStdString() + ": " +
                                  to.errorString().toStdString());
        }
        try {
            copy_file_content(from, to);
            to.setPermissions(from.permissions());
            // Times are set after the last write so that closing leaves them as they are.
            to.setFileTime(source_info.lastModified(), QFileDevice::FileModificationTime);
            to.setFileTime(source_info.lastRead(), QFileDevice::FileAccessTime);
            to.close();
        } catch (...) {
            to.close();
            to.remove();
            throw;
        }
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
    const qsizetype room = MAX_ATTACHMENT_NAME_BYTES - extension.toUtf8().size();
    qsizetype bytes = 0, kept = 0;
    while (kept < base.size()) {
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
    return name + source_name;
}

}  // namespace darsova::db
