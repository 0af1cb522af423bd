#pragma once
// Attached files that are safe to keep and to open: only PDF, PNG and JPEG content (judged by the
// first bytes, not the name) is copied, the copy never carries an execute bit, it reaches its
// name only when the row that names it commits, and a stored path is handed to the desktop only
// when it resolves to a file inside the data folder's "attachments".
//
// An attached file is later opened by another user with a double-click, and a restored database
// may name any path: without these checks an executable attached by one user would run on
// another's desktop.
#include <QString>
#include <optional>

#include "darsova/database/attachments.h"

namespace darsova::db {

class Session;

enum class DocumentKind { Pdf, Png, Jpeg };

// The kind of the file's content by its first bytes; none for any other content, a folder or an
// unreadable file.
std::optional<DocumentKind> document_kind(const QString& path);

// <data_dir>/attachments; an empty data_dir means the program's data directory.
QString attachments_root(const QString& data_dir = {});

// Copies `source` into `folder` under the first free name that `name_for` gives, as
// copy_attachment names it, and returns that final path. Refuses "errors.file_missing" (`path`)
// when nothing is at `source`, then "errors.file_type" (`path`) when it is not a PDF, PNG or JPEG
// file, before anything is created. The content is written at once under a hidden temporary name
// in `folder`, readable and writable by its owner and readable by others, never executable; it is
// renamed to the final path once `s` commits and removed when `s` rolls back. Names reserved by
// copies still waiting for their commit are not handed out twice.
QString stage_attachment(Session& s, const QString& source, const QString& folder,
                         const AttachmentNamer& name_for);

// At start-up: settles the staged copies that a crash caught between their transaction's end and
// their move into place. A copy whose final name a committed row holds is put in place; any other
// is removed; a copy whose writer (this or another process) still holds it is left alone. Returns
// how many were settled.
int recover_staged_attachments(Session& s, const QString& data_dir = {});

// A stored path as the screens may open it.
struct OpenableFile {
    QString path;       // the resolved path to hand to the desktop; empty when refused
    QString error_key;  // empty when it may be opened
    bool ok() const { return error_key.isEmpty(); }
};
// "errors.file_missing" when no file is there any more, "errors.file_outside_attachments" when
// the path (links resolved) lies outside <data_dir>/attachments, "errors.file_type" when its
// content is not a PDF, PNG or JPEG; otherwise the resolved path.
OpenableFile openable_attachment(const QString& stored, const QString& data_dir = {});

}  // namespace darsova::db
