/*
 * Stages files for a driver's attachment folder and keeps the document rows that point to them.
 * store_file builds the folder and the naming rule and leaves the copy to db::stage_attachment;
 * add_document calls it before its insert, since the row stores the returned path.
 */
#include "darsova/services/drivers/documents.h"

#include <QDir>
#include <QFileInfo>

#include "darsova/database/attachments.h"
#include "darsova/database/base.h"
#include "darsova/foundation/clock.h"
#include "darsova/foundation/json.h"
#include "darsova/services/common.h"
#include "darsova/services/security/audit_journal.h"

namespace darsova::services::drivers {

using models::DocumentChauffeur;

QString store_file(db::Session& s, Id driver_id, const QString& source, const QString& prefix) {
    const QString folder =
        QDir(db::attachments_root()).filePath(QStringLiteral("chauffeurs/") + QString::number(driver_id));
    const QString stem = db::attachment_stem(prefix);
    const QString file_name = QFileInfo(source).fileName();
    const QDate day = clock::today();
    // The naming rule is passed as a function so that another name can be asked for with another
    // counter. Stem, day and file name are fixed beforehand, so the names tried differ only by
    // that counter.
    return db::stage_attachment(s, source, folder, [&](int counter) {
        return db::dated_attachment_name(stem, day, file_name, counter);
    });
}

DocumentChauffeur add_document(db::Session& s, const Actor& actor, Id driver_id, const QString& kind,
                               const QString& source_path, const std::optional<QString>& description) {
    actor.require(perm::CHAUFFEURS_DONNEES_SENSIBLES);
    get_driver(s, driver_id);
    // Checked before store_file, so a blank kind is refused with no file staged.
    const QString type = common::require_text(kind, QStringLiteral("type"));
    DocumentChauffeur d;
    d.chauffeur_id = driver_id;
    d.type_document = type;
    d.chemin = store_file(s, driver_id, source_path, kind);
    d.description = description;
    db::insert(s, d);
    security::audit(s, actor, QStringLiteral("DOCUMENT"), QStringLiteral("CHAUFFEURS"), driver_id,
                    Json{{"type", kind}});
    return d;
}

std::vector<DocumentChauffeur> driver_documents(db::Session& s, Id driver_id) {
    return db::select<DocumentChauffeur>(s, "WHERE chauffeur_id = ? ORDER BY id", driver_id);
}

}  // namespace darsova::services::drivers
