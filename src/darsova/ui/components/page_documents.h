#pragma once
// The two document actions of list pages: a PDF written to a file the user picks, then opened with
// the desktop; and the Excel export of a table as it is shown. Both ask for the file through the
// Prompts, write inside one run_service under a busy cursor, and say nothing more on a cancel.
#include <QString>
#include <functional>

#include "darsova/database/engine.h"
#include "darsova/services/security.h"

class QWidget;

namespace darsova::ui::components {

class DataTable;

// Asks for a PDF path (caption, suggested name), runs write(session, path), which returns the path
// written, and opens that file.
void print_pdf(QWidget* parent, const QString& caption, const QString& suggested,
               const std::function<QString(db::Session&, const QString&)>& write);

// Asks for an .xlsx path (suggested name) and exports the table's rows as shown, under the sheet
// title; the frame's export checks the actor's right and journals the export on `entity` (the
// upper-case table the rows come from). Tells "common.export_done" with the path.
void export_shown_rows(QWidget* parent, const services::Actor& actor, const DataTable& table,
                       const QString& entity, const QString& suggested, const QString& sheet_title);

}  // namespace darsova::ui::components
