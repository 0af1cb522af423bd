#pragma once
// Where documents go, and the two document actions of list pages. Every save dialog of the program
// goes through ask_save_path: it opens in the data folder's "exports" folder and the path it
// returns always ends with the document's own suffix, so that a typed "bulletin.bat" is written
// and opened as "bulletin.bat.pdf", never as a program. The actions: a PDF written to a file the
// user picks, then opened with the desktop; and the Excel export of a table as it is shown. Both
// are built off the window's thread (background_task.h) with a progress dialog and a Cancel
// button; their journal record is written on the window's thread once the file is ready (or with
// the document, when it is built in a write session), and the file reaches its path only when that
// record commits. Nothing more is said on a cancel.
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

// Asks for a PDF path (caption, proposed name), runs write(session, path), which returns the path
// written, and opens that file. In a read session the document's record is staged and then
// written on the window's thread; in a write session it is written with the document. write is
// copied: capture by value.
void print_pdf(QWidget* parent, const QString& caption, const QString& proposed,
               const std::function<QString(db::Session&, const QString&)>& write,
               BuildSession session = BuildSession::Read);

// Asks for an .xlsx path (proposed name) and exports the table's rows as shown, under the sheet
// title; the frame's export checks the actor's right and journals the export on `entity` (the
// upper-case table the rows come from). Tells "common.export_done" with the path.
void export_shown_rows(QWidget* parent, const services::Actor& actor, const DataTable& table,
                       const QString& entity, const QString& proposed, const QString& sheet_title);

}  // namespace darsova::ui::components
