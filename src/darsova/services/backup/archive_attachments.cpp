/*
 * Lists the attachment files to archive and checks which named ones are lacking: attachment_files
 * gives relative paths, not_held looks them up under "attachments/", and absent_at_creation reads
 * the absences that a manifest declares.
 */
#include "darsova/services/backup/archive_attachments.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace darsova::services::backup {

bool is_archive_name(const QString& name) {
    static const QRegularExpression pattern(
        QStringLiteral("^darsova_(manuelle|auto|securite)_\\d{8}_\\d{6}_\\d{3}\\.zip$"));
    return pattern.match(name).hasMatch();
}

std::vector<std::pair<QString, QString>> attachment_files(const QString& folder) {
    std::vector<std::pair<QString, QString>> out;
    if (!QFileInfo(folder).isDir()) return out;
    const QDir root(folder);
    QDirIterator it(folder, QDir::Files | QDir::NoSymLinks | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = root.relativeFilePath(path);
        // Tested on the relative path, so a dot folder above the root excludes nothing:
        // "b/.x/a.pdf" is skipped, "b/a.pdf" is kept.
        if (relative.startsWith(u'.') || relative.contains(QLatin1String("/.")))
            continue;  // in a hidden folder
        if (is_archive_name(it.fileName())) continue;
        out.emplace_back(relative, path);
    }
    // The iterator promises no order; pairs compare by relative path first.
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<QString> not_held(const std::vector<QString>& named, const std::set<QString>& entries) {
    std::vector<QString> out;
    for (const QString& path : named)
        if (!entries.count(QStringLiteral("attachments/") + path)) out.push_back(path);
    return out;
}

std::set<QString> absent_at_creation(const Json& manifest) {
    std::set<QString> out;
    const auto it = manifest.find(ABSENT_MEMBER);
    // Without a list no absence is excused. Entries that are not strings are skipped below, and
    // the others still count.
    if (it == manifest.end() || !it->is_array()) return out;
    for (const auto& item : *it)
        if (item.is_string()) out.insert(QString::fromStdString(item.get<std::string>()));
    return out;
}

}  // namespace darsova::services::backup
