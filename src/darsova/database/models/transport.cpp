/*
 * Builds a driver's display name and attachment paths, and tests whether a licence or a contract
 * covers a day; both date tests include the last day and take a missing end as open.
 */
#include "darsova/database/models/transport.h"

#include <QDir>
#include <QFileInfo>

#include "darsova/config.h"
#include "darsova/database/attachments.h"

namespace darsova::models {

QString Chauffeur::nom_complet() const {
    return nom + u' ' + prenom;
}

QString Chauffeur::attachment_folder(const QString& data_dir) const {
    const QString root = data_dir.isEmpty() ? config::data_dir() : data_dir;
    return QDir(root).filePath(QStringLiteral("attachments/chauffeurs/") + QString::number(id));
}

// The record itself stays unchanged, so the caller must keep the returned path. The id must be set
// beforehand, because it names the folder.
QString Chauffeur::store_attachment(const QString& source, const QString& prefix, const QDate& day,
                                    const QString& data_dir) const {
    const QString stem = db::attachment_stem(prefix);
    const QString file_name = QFileInfo(source).fileName();
    return db::copy_attachment(source, attachment_folder(data_dir), [&](int counter) {
        return db::dated_attachment_name(stem, day, file_name, counter);
    });
}

bool PermisConduire::valide_le(const QDate& day) const {
    return !date_expiration || day <= *date_expiration;
}

bool ContratChauffeur::en_vigueur_le(const QDate& day) const {
    return date_debut <= day && (!date_fin || day <= *date_fin);
}

}  // namespace darsova::models
