#pragma once
// Small pieces the transport, annual and registration documents share: the date and amount
// texts, the placeholder row of an empty table, a section title and a vertical space.
#include <QDate>
#include <QString>
#include <optional>

#include "darsova/foundation/decimal.h"
#include "darsova/reports/pdf_base.h"

namespace darsova::reports::list_document_parts {

// "—" in the first of `columns` cells, the empty text in the others.
pdf_base::Row placeholder_row(int columns);
// A paragraph in the "h2" style.
pdf_base::ElementPtr section_title(const QString& text);
pdf_base::ElementPtr vspace(double millimetres);

}  // namespace darsova::reports::list_document_parts
