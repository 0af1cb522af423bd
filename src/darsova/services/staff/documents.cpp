/*
 * Attaches files to a salaried person and lists them. add_document settles the right, the person
 * and the kind before it stages the file, then inserts the row and writes the audit record through
 * the same session.
 */
#include "darsova/services/staff/documents.h"

#include <QDir>
#include <QFileInfo>

#include "darsova/database/attachments.h"
#include "darsova/database/base.h"
#include "darsova/foundation/clock.h"
#include "darsova/foundation/json.h"
#include "darsova/services/common.h"
#include "darsova/services/security/audit_journal.h"

namespace darsova::services::staff {

using models::DocumentPersonnel;

namespace {

// Stages the copy of a picked file for the person (db::stage_attachment): "errors.file_missing",
// "errors.file_type"; returns the path the row stores, where the file is once `s` commits.
QString store_file(db::Session& s, Id staff_id, const QString& source, const QString& prefix) {
    const QString folder =
        QDir(db::attachments_root()).filePath(QStringLiteral("personnel/") + QString::number(staff_id));
    const QString stem = db::attachment_stem(prefix);
    const QString file_name = QFileInfo(source).fileName();
    const QDate day = clock::today();
    // Stem, day and file name are fixed before the call, so the names proposed for one file differ
    // by the counter alone.
    return db::stage_attachment(s, source, folder, [&](int counter) {
        return db::dated_attachment_name(stem, day, file_name, counter);
    });
}

}  // namespace

DocumentPersonnel add_document(db::Session& s, const Actor& actor, Id staff_id, const QString& kind,
                               const QString& source_path, const std::optional<QString>& description) {
    actor.require(perm::PAIE_PERSONNEL_GERER);
    // Called for its NotFound only, the row being dropped: an unknown person is refused before any
    // file is staged.
    get_staff(s, staff_id);
    DocumentPersonnel d;
    d.personnel_id = staff_id;
    d.type_document = common::require_text(kind, QStringLiteral("type"));
    d.chemin = store_file(s, staff_id, source_path, kind);
    d.description = description;
    db::insert(s, d);
    security::audit(s, actor, QStringLiteral("DOCUMENT"), QStringLiteral("PERSONNEL"), staff_id,
                    Json{{"type", kind}});
    return d;
}

std::vector<DocumentPersonnel> list_documents(db::Session& s, Id staff_id) {
    // Descending identifiers stand for the order of attachment.
    return db::select<DocumentPersonnel>(s, "WHERE personnel_id = ? ORDER BY id DESC", staff_id);
}

}  // namespace darsova::services::staff
