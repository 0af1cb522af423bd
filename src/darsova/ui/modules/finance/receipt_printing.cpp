/*
 * Produces a payment's receipt in two ways built on the same two helpers, one reading the
 * receipt's number and one writing the PDF. print_receipt() writes to a path the user picks;
 * print_receipt_direct() writes to a path derived from the number, then prints a separate HTML
 * rendering. Each later step runs only if the PDF was written.
 */
#include "darsova/ui/modules/finance/receipt_printing.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>

#include "darsova/i18n/translation.h"
#include "darsova/reports/finance_reports.h"
#include "darsova/services/finance/reads.h"
#include "darsova/ui/components/busy_cursor.h"
#include "darsova/ui/components/page_documents.h"
#include "darsova/ui/components/prompts.h"
#include "darsova/ui/components/receipt_dialog.h"
#include "darsova/ui/modules/finance/finance_fields.h"

namespace darsova::ui::finance {

namespace {

namespace fr = reports::finance_reports;

std::optional<QString> receipt_number(std::int64_t payment_id, QWidget* parent) {
    return components::query(
        [&](db::Session& s) { return services::finance::reads::receipt_number(s, payment_id); }, parent);
}

// Builds the receipt PDF at `path` in its own transaction; the file is there once this returns
// true.
bool build_receipt(QWidget* parent, components::AppContext& ctx, std::int64_t payment_id,
                   const QString& path) {
    // The value returned by receipt_pdf() is dropped: only its presence counts, as the sign that
    // the service call succeeded.
    return components::run_service(parent,
                                   [&](db::Session& s) {
                                       // Scoped to the lambda, so it lasts exactly as long as the
                                       // PDF is being built.
                                       components::BusyCursor busy;
                                       return fr::receipt_pdf(s, payment_id, path, ctx.actor);
                                   })
        .has_value();
}

}  // namespace

void print_receipt(QWidget* parent, components::AppContext& ctx, std::int64_t payment_id) {
    // Logged only: without its number the receipt is proposed under the payment's identifier.
    const auto number = receipt_number(payment_id, nullptr);
    // If the number of payment 42 cannot be read, the proposed file name is made from "42".
    const auto path = components::ask_save_path(
        parent, i18n::tr("reports.receipt"),
        fr::receipt_file_name(number ? *number : QString::number(payment_id)), components::DocumentType::Pdf);
    if (!path) return;
    if (build_receipt(parent, ctx, payment_id, *path)) open_file(*path);
}

bool print_receipt_direct(QWidget* parent, components::AppContext& ctx, std::int64_t payment_id) {
    // Unlike in print_receipt(), the number is required here, because the copy's path is derived
    // from it.
    const auto number = receipt_number(payment_id, parent);
    if (!number) return false;
    const QString copy = fr::receipt_path(*number);
    // Written before the printer is looked up, so the branch without a printer has a file to open.
    if (!build_receipt(parent, ctx, payment_id, copy)) return false;
    const auto html =
        components::query([&](db::Session& s) { return fr::receipt_html(s, payment_id); }, parent);
    if (!html) return false;
    const QPrinterInfo printer_info = QPrinterInfo::defaultPrinter();
    if (printer_info.isNull()) {
        components::prompts().warn(parent, i18n::tr("finance.no_default_printer"));
        open_file(copy);  // the PDF is there to be printed by hand
        return false;
    }
    QPrinter printer(printer_info);
    // Set before print(), which lays the document out on the printer's page.
    components::set_receipt_page(printer);
    QTextDocument text;
    text.setHtml(*html);
    text.print(&printer);
    // QTextDocument::print() returns nothing, so true means the document was handed to the
    // printer, not that paper came out.
    return true;
}

}  // namespace darsova::ui::finance
