/*
 * Small builders that return a table row or a story element for the caller to place.
 */
#include "darsova/reports/list_document_parts.h"

namespace darsova::reports::list_document_parts {

// The first cell is written unconditionally, so `columns` must be at least 1.
pdf_base::Row placeholder_row(int columns) {
    pdf_base::Row row(static_cast<std::size_t>(columns), QString());
    row[0] = QStringLiteral("\u2014");
    return row;
}

pdf_base::ElementPtr section_title(const QString& text) {
    return std::make_unique<pdf_base::Paragraph>(pdf_base::esc(text), pdf_base::styles().h2);
}

pdf_base::ElementPtr vspace(double millimetres) {
    return std::make_unique<pdf_base::Spacer>(0, pdf_base::mm(millimetres));
}

}  // namespace darsova::reports::list_document_parts
