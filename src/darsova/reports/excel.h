#pragma once
// Any list written as a one-sheet workbook: a styled and frozen header row with a filter, one row
// per record with typed cells (amounts and floating-point numbers as numbers shown "#,##0.00",
// whole numbers as numbers, dates as dates shown "DD/MM/YYYY", texts as strings, those that begin
// like a formula with the quote prefix), column widths measured from the content, right to left
// while the interface is.
#include <QString>
#include <QStringList>
#include <cstddef>
#include <functional>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/foundation/value.h"
#include "darsova/services/security/access_control.h"

namespace darsova::reports::excel {

inline constexpr int MAX_SHEET_NAME = 31;
inline constexpr int MAX_CELL_TEXT = 32767;
inline constexpr int WIDTH_SAMPLE_ROWS = 500;

using Row = std::vector<i18n::Value>;

// Rows handed to the workbook one at a time, in order, so that a long list is turned into cells
// only as it is written and never held a second time as a table of values: `count` rows, `row(i)`
// the i-th, each asked once (the first WIDTH_SAMPLE_ROWS, which size the columns, first).
struct RowSource {
    std::size_t count = 0;
    std::function<Row(std::size_t)> row;
};
// A source over rows already in memory (kept alive by the source).
RowSource rows_of(std::vector<Row> rows);

// Demands "documents.exporter". Writes the workbook at `path` (replacing a file there only once it
// is complete) and returns `path`. A row shorter than the headers is refused with
// std::invalid_argument before anything is written; a folder that does not exist with
// "errors.export_folder_missing" (`folder`); a full disk with DiskFull (the file's folder); a file
// that cannot be written otherwise throws std::runtime_error.
QString export_table(const services::Actor& actor, const QString& path, const QString& title,
                     const QStringList& headers, const std::vector<Row>& rows);
// The same with the audit record "EXPORT" on `entity` (the upper-case table the rows come from)
// with the file's name and the row count, in the caller's session: screens export through this one,
// so that every list leaving the program is journalled. The workbook is written under a temporary
// name and put at `path` only once `s` commits (db::write_for_record): no file without its record.
QString export_table(db::Session& s, const services::Actor& actor, const QString& entity, const QString& path,
                     const QString& title, const QStringList& headers, const std::vector<Row>& rows);
// The same from a source: a row shorter than the headers stops the export with
// std::invalid_argument when it comes, and nothing is left at `path` nor journalled.
QString export_table(db::Session& s, const services::Actor& actor, const QString& entity, const QString& path,
                     const QString& title, const QStringList& headers, const RowSource& rows);

// A text as a cell stores it: direction marks and control characters other than tab and line
// feed dropped; cut to 32,767 characters. Nothing is added: "+212600000000" stays as it is.
QString excel_cell_text(const QString& text);
// True when a cell text starts with "=", "+", "-", "@", a tab or a carriage return: its cell is
// then written with the quote-prefix format, so that no spreadsheet takes it for a formula (not
// when opened, nor once edited) while it shows exactly the text of the screen.
bool needs_quote_prefix(const QString& cell_text);
// The sheet's name: `title` ("Export" when empty) without \ / ? * : [ ] (each becomes "_"),
// control characters or apostrophes at either end, cut to 31 characters.
QString sheet_name(const QString& title);
// min(60, max(8, L + 2)), L the longest text form among the header and the column's values in the
// first 500 rows (none, empty, zero and false count 0).
int column_width(const QString& header, const std::vector<Row>& rows, std::size_t column);

}  // namespace darsova::reports::excel
