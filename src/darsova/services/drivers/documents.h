#pragma once
// Files attached to a driver (documents, licence and contract scans): copied into
// <data>/attachments/chauffeurs/<driver id>/ as "<stem>_<yyyyMMdd>_<file name>" (a counter before
// the file name when that is taken), PDF, PNG and JPEG only, put in place when the row commits.
// db::openable_attachment tells whether a stored path may be handed to the desktop.
#include <QString>
#include <optional>
#include <vector>

#include "darsova/database/attachment_files.h"
#include "darsova/database/engine.h"
#include "darsova/database/models/transport.h"
#include "darsova/services/drivers/drivers.h"
#include "darsova/services/security/access_control.h"

namespace darsova::services::drivers {

// Stages the copy of a picked file for the driver (db::stage_attachment): "errors.file_missing",
// "errors.file_type"; returns the path the row stores, where the file is once `s` commits. The one
// copy of the driver's files: documents, contract and licence scans.
QString store_file(db::Session& s, Id driver_id, const QString& source, const QString& prefix);

// "chauffeurs.donnees_sensibles". NotFound for the driver, "errors.field_required" (`field`
// "type") for a blank kind, then the file's refusals; the kind is stored trimmed and gives the
// file name's stem. Audited "DOCUMENT" on "CHAUFFEURS" {"type"}. Returns the flushed row.
models::DocumentChauffeur add_document(db::Session& s, const Actor& actor, Id driver_id, const QString& kind,
                                       const QString& source_path,
                                       const std::optional<QString>& description = std::nullopt);

// The driver's documents in the order attached.
std::vector<models::DocumentChauffeur> driver_documents(db::Session& s, Id driver_id);

}  // namespace darsova::services::drivers
