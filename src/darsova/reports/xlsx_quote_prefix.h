#pragma once
// The quote prefix of a workbook's cell styles: a text cell whose style carries it is shown as the
// text it is and never taken for a formula, not even once edited. The version of libxlsxwriter we
// build on cannot set it, so the written workbook's style part is completed afterwards.
#include <QByteArray>
#include <QString>
#include <vector>

namespace darsova::reports::excel {

// The style part ("xl/styles.xml") with quotePrefix="1" on the cell formats (cellXfs) of these
// indices; an index beyond them is a programming error (std::logic_error).
QByteArray with_quote_prefix(const QByteArray& styles, const std::vector<int>& xf_indices);

// Rewrites the workbook at `path` with the quote prefix on those cell formats (std::runtime_error
// when the archive cannot be read or written).
void add_quote_prefix(const QString& path, const std::vector<int>& xf_indices);

}  // namespace darsova::reports::excel
