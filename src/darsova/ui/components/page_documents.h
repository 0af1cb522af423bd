#pragma once
// Where documents go, and the document actions of pages. Every save dialog of the program goes
// through ask_save_path: it opens in the data folder's "exports" folder and the path it returns
// always ends with the document's own suffix, so that a typed "bulletin.bat" is written and opened
// as "bulletin.bat.pdf", never as a program. The actions: a PDF written to a file the user picks,
// then opened with the desktop; the Excel export of a table as it is shown; and any other document
// whose page asks for its file itself (build_document). All are built off the window's thread
// (background_task.h) with a progress dialog and a Cancel button, their journal record too
// (written once the file is ready, or with the document when it is built in a write session); the
// file reaches its path only when that record commits. Nothing more is said on a cancel.
#include <QString>
#include <functional>
#include <optional>

#include "darsova/database/engine.h"
#include "darsova/services/security/access_control.h"

class QWidget;

namespace darsova::ui::components {

class DataTable;

enum class DocumentType { Pdf, Xlsx, Zip };

// A proposed file name: `stem` with direction marks and control characters removed, each of
// \ / : * ? " < > | replaced by "_", leading dots and spaces dropped ("document" when nothing is
// left), and the type's suffix added unless it already ends with it.
QString document_name(const QString& stem, DocumentType type);

// The save dialog of every document: `caption`, the type's filter, the data folder's "exports"
// folder and document_name(proposed). The chosen path with the type's suffix added when it does
// not end with it (in any case); nothing on a cancel or a path without a file name.
std::optional<QString> ask_save_path(QWidget* parent, const QString& caption, const QString& proposed,
                                     DocumentType type);

// The session a document is built in, off the window's thread either way: a read session (the
// default), or, for a document whose reader opens rows on first view (a write), a write session of
// the worker's own, which holds the write lock while the document is built.
enum class BuildSession { Read, Write };

// Builds a document off the window's thread under a progress dialog (caption) with a Cancel
// button: write(session) writes it and returns the path written. In a read session its files are
// staged and, once it is built, recorded in one short write session of the worker's own, so that
// neither a write lock held elsewhere nor the commit holds the window; in a write session they are
// recorded with the document. Then, on the window's thread, tells tr(success_key) with the path
// when success_key is not empty, and calls opened(path) when given. Nothing is kept after a cancel
// or a failure. write is copied: capture by value.
void build_document(QWidget* parent, const QString& caption, std::function<QString(db::Session&)> write,
                    BuildSession session, const QString& success_key,
                    std::function<void(const QString&)> opened);

// Opens a written document with the desktop; when no program opens it, says where it was
// written and offers to open its folder (saying where the folder is when that fails too).
void open_written(QWidget* parent, const QString& path);

// Asks for a PDF path (caption, proposed name), builds it with write(session, path) (see
// build_document) and opens the file written (open_written).
void print_pdf(QWidget* parent, const QString& caption, const QString& proposed,
               const std::function<QString(db::Session&, const QString&)>& write,
               BuildSession session = BuildSession::Read);

// Asks for an .xlsx path (proposed name) and exports the table's rows as shown, under the sheet
// title; the frame's export checks the actor's right and journals the export on `entity` (the
// upper-case table the rows come from). Tells "common.export_done" with the path.
void export_shown_rows(QWidget* parent, const services::Actor& actor, const DataTable& table,
                       const QString& entity, const QString& proposed, const QString& sheet_title);

}  // namespace darsova::ui::components
