#pragma once
// The two tables documents are made of, with columns measured from their own content: the data
// table (a header row over rows of cells) and the two-column identity block (label, value). Each
// column is its widest text, as drawn, plus 6 mm, between 12 mm and a cap; the data table is then
// stretched to the portrait width or shrunk to the landscape width, the identity block only
// shrunk to the portrait width. Both mirror their columns while the interface is right to left.
#include <QStringList>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "darsova/foundation/value.h"
#include "darsova/reports/pdf_table.h"

namespace darsova::reports::pdf_base {

inline constexpr double PAD_MM = 5.0;
inline constexpr double DATA_CAP_MM = 70.0;
inline constexpr double KV_CAP_MM = 110.0;

using Row = std::vector<i18n::Value>;

// Width in mm of the widest line of a value as a table cell draws it (CELL_PT, regular or bold).
double text_mm(const i18n::Value& value, bool bold = false);
// One width in mm per header: min(cap, max(12, widest text of the column + 6)).
std::vector<double> natural_widths(const QStringList& headers, const std::vector<Row>& rows,
                                   double cap_mm = DATA_CAP_MM);
// The widths scaled down in proportion when their sum exceeds max_mm.
std::vector<double> fit_widths(std::vector<double> widths, double max_mm);
// The final widths of a data table in mm, in the callers' column order: the natural widths
// stretched to the portrait width, kept, or shrunk to the landscape width.
std::vector<double> data_table_widths_mm(const std::vector<double>& natural);

// The final widths of a table that stands on a portrait page whatever its texts (a sheet about
// one person): the natural widths stretched to the portrait width when narrower; when wider, the
// widest columns give way first, down to one common width, so that codes, dates and amounts stay
// on one line and only the long texts wrap.
std::vector<double> portrait_widths_mm(const std::vector<double>& natural);

// Header row (bold white on dark blue, repeated on every page) over the rows (white and pale in
// turn); every value through cell_text(). A row holds one value per header.
std::unique_ptr<Table> data_table(const QStringList& headers, const std::vector<Row>& rows);
// The same table with its column widths given, in mm and in the callers' column order, and
// optionally its rows in another style than styles().cell.
std::unique_ptr<Table> data_table_mm(const QStringList& headers, const std::vector<Row>& rows,
                                     const std::vector<double>& widths_mm,
                                     const std::optional<ParagraphStyle>& body = std::nullopt);
// The data table with portrait_widths_mm: it never turns its document to landscape.
std::unique_ptr<Table> portrait_table(const QStringList& headers, const std::vector<Row>& rows);
// Label (bold) and value per line; no header.
std::unique_ptr<Table> kv_table(const std::vector<std::pair<i18n::Value, i18n::Value>>& pairs);

}  // namespace darsova::reports::pdf_base
