#pragma once
// Attached files that are safe to keep and to open: only a file named ".pdf", ".png", ".jpg" or
// ".jpeg" whose content is of that kind (judged by its first bytes) is copied, the copy never carries an
// execute bit, it reaches its name only when the row that names it commits, and a stored path is handed to
// the desktop only when it resolves to a file inside the data folder's "attachments".
//
// A row stores the copy's path relative to the attachments folder ("depenses/2025/x.pdf"), so that
// a database restored on another computer, or into another user's data folder, finds its files
// in the attachments folder it is opened with.
//
// An attached file is later opened by another user with a double-click, and a restored database
// may name any path: without these checks an executable attached by one user would run on
// another's desktop.
#include <QString>
#include <optional>
#include <vector>

struct sqlite3;

#include "darsova/database/attachments.h"

namespace darsova::db {

class Session;

enum class DocumentKind { Pdf, Png, Jpeg };

// The kind of the file's content by its first bytes; none for any other content, a folder or an
// unreadable file.
std::optional<DocumentKind> document_kind(const QString& path);
// The kind a file name promises by its suffix (".pdf", ".png", ".jpg", ".jpeg", any letter case);
// none for any other name. The desktop opens a file by its name, so both must agree.
std::optional<DocumentKind> kind_by_name(const QString& name);

// <data_dir>/attachments; an empty data_dir means the program's data directory.
QString attachments_root(const QString& data_dir = {});

// What a row stores for the file at `path`: its path relative to the attachments folder, with "/"
// between the parts; `path` itself when it does not lie beneath that folder.
QString stored_attachment_path(const QString& path, const QString& data_dir = {});
// The file that a stored path names: a relative one beneath the attachments folder, an absolute
// one as it stands (openable_attachment still demands that it lie inside the folder).
QString resolve_attachment(const QString& stored, const QString& data_dir = {});
// The relative form of an absolute path written on any computer ("/" or "\" separators, a drive
// letter or not) that lies inside a folder named "attachments": what follows the last such part.
// Nullopt for a relative path, a path with "." or ".." parts after that folder, or any other path.
std::optional<QString> relative_attachment_form(const QString& stored);
// Rewrites to their relative form the stored attachment paths (documents, scans, expense receipts,
// the "centre.logo" setting) of the database open on `db` that are absolute and lie inside an
// attachments folder; tables and columns that an older schema lacks are skipped. Returns how many
// values changed. Throws DatabaseError.
int make_attachment_paths_relative(sqlite3* db);
// The attachments that the database open on `db` names (documents, scans, expense receipts, the
// "centre.logo" setting), each relative to the attachments folder, once, sorted: a relative stored
// path as it stands, an absolute one in its relative form; a path that leaves the folder, or an
// absolute one inside no attachments folder, names no file an archive could hold and is left out.
// Tables and columns that an older schema lacks are skipped. Throws DatabaseError.
std::vector<QString> named_attachments(sqlite3* db);

// Copies `source` into `folder` under the first free name that `name_for` gives, as
// copy_attachment names it, and returns what the row stores (stored_attachment_path of the final
// path). Refuses "errors.file_missing" (`path`) when nothing is at `source`, then
// "errors.file_type" (`path`) when its name is not a ".pdf", ".png", ".jpg" or ".jpeg" name whose
// content is of that kind, before anything is created. The content is written at once under a hidden
// temporary name in `folder`, readable and writable by its owner and readable by others, never executable; it
// is renamed to the final path once `s` commits and removed when `s` rolls back. Names reserved by copies
// still waiting for their commit are not handed out twice.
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
// The stored path is resolved first (resolve_attachment). "errors.file_missing" when no file is
// there any more, "errors.file_outside_attachments" when the path (links resolved) lies outside
// <data_dir>/attachments, "errors.file_type" when its name and content are not those of one PDF,
// PNG or JPEG file; otherwise the resolved path.
OpenableFile openable_attachment(const QString& stored, const QString& data_dir = {});

}  // namespace darsova::db
