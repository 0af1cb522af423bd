#pragma once
// A payment's receipt outside the preview window: written as a PDF to a file the user names and
// opened (the payments journal's reprint), or printed on the default printer without a dialog,
// keeping the PDF beside the preview files.
#include <cstdint>

#include "darsova/ui/components/service_runner.h"

class QWidget;

namespace darsova::ui::finance {

// Asks where to write the receipt PDF (proposed in the "exports" folder), writes it there and
// opens it. A cancel does nothing; a refusal or a failure is said once and nothing is opened.
void print_receipt(QWidget* parent, components::AppContext& ctx, std::int64_t payment_id);

// Rebuilds the receipt's preview PDF and prints the HTML receipt on the default printer. Without a
// default printer, says so and opens the PDF instead. True only when the receipt was sent to a
// printer.
bool print_receipt_direct(QWidget* parent, components::AppContext& ctx, std::int64_t payment_id);

}  // namespace darsova::ui::finance
