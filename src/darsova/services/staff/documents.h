#pragma once
// Files attached to a salaried person (contract, identity card, certificates): copied into
// <data>/attachments/personnel/<person id>/ as "<stem>_<yyyyMMdd>_<file name>" (a counter before
// the file name when that is taken), PDF, PNG and JPEG only, put in place when the row commits.
// db::openable_attachment tells whether a stored path may be handed to the desktop.
#include <QString>
#include <optional>
#include <vector>

#include "darsova/database/attachment_files.h"
#include "darsova/database/engine.h"
#include "darsova/database/models/staff.h"
#include "darsova/services/security/access_control.h"
#include "darsova/services/staff/staff.h"

namespace darsova::services::staff {

// "paie_personnel.gerer". NotFound for the person, "errors.field_required" (`field` "type") for a
// blank kind, then the file's refusals; the kind is stored trimmed and gives the file name's
// stem. Audited "DOCUMENT" on "PERSONNEL" {"type"} with the person's identifier. Returns the
// flushed row.
models::DocumentPersonnel add_document(db::Session& s, const Actor& actor, Id staff_id, const QString& kind,
                                       const QString& source_path,
                                       const std::optional<QString>& description = std::nullopt);

// The person's documents, the latest attached first.
std::vector<models::DocumentPersonnel> list_documents(db::Session& s, Id staff_id);

}  // namespace darsova::services::staff
