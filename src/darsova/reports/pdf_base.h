#pragma once
// The PDF document frame. A report function starts its element list with header_flowables(),
// appends paragraphs (texts through esc(), in the styles of styles()), data_table() and kv_table()
// tables, amounts from pdf_amount() and total_box(), and hands the list to build(), which lays it
// out on the current paper format with a number at the foot of every page.
#include <QString>
#include <optional>

#include "darsova/reports/pdf_amounts.h"
#include "darsova/reports/pdf_elements.h"
#include "darsova/reports/pdf_fonts.h"
#include "darsova/reports/pdf_header.h"
#include "darsova/reports/pdf_page.h"
#include "darsova/reports/pdf_table.h"
#include "darsova/reports/pdf_tables.h"
#include "darsova/reports/pdf_text.h"

namespace darsova::reports::pdf_base {

// The padding inside the page's content frame, on every side, in points.
inline constexpr double FRAME_PADDING = 6.0;
// The page number: size in points and baseline height above the page's bottom edge in mm.
inline constexpr double PAGE_NUMBER_PT = 7.5;
inline constexpr double PAGE_NUMBER_MM = 2.5;

// The widest top-level table of the list, in mm (0 when there is none).
double widest_table_mm(const Story& story);
// The list with each paragraph in the "t" or "h2" style (and without an inline "<u>") replaced by
// an UnderlinedTitle.
Story underline_titles(Story story);

// Writes the document at `path` (replacing a file there) and returns `path`. Orientation: landscape
// when `landscape` says so or, when it is none, when a top-level table is wider than the portrait
// usable width. Every byte goes through a DocumentFile: a full disk throws DiskFull with the file's
// folder. Throws std::runtime_error when the file cannot be written otherwise or an element cannot
// be placed on a page.
QString build(const QString& path, Story story, std::optional<bool> landscape = std::nullopt);

}  // namespace darsova::reports::pdf_base
