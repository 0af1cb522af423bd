#pragma once
// The receipt of a payment just recorded, previewed: the receipt PDF is built while the window is
// made (into the payment's preview file of the "recus" folder, rebuilt in place each time), shown
// page by page, copied where the user chooses, and printed through the system print dialog from
// the HTML form of the same receipt, on the documents' paper format (A5 or A4).
//
// The caller shows the window only when `ready`: a build that was refused or failed has been said
// once, and no preview file is left behind by it.
#include <QDialog>
#include <QString>
#include <cstdint>

#include "darsova/ui/components/service_runner.h"

class QPdfDocument;
class QPdfView;
class QPrinter;
class QPushButton;

namespace darsova::ui::components {

class ReceiptPreviewDialog : public QDialog {
    Q_OBJECT
  public:
    ReceiptPreviewDialog(AppContext& ctx, std::int64_t payment_id, QWidget* parent = nullptr);

    // Whether the preview was built (the window is worth showing).
    bool ready() const { return ready_; }
    // The receipt number; the payment's identifier when the number cannot be read.
    const QString& number() const { return num; }
    // The preview file.
    const QString& pdf_path() const { return pdf_path_; }

  public slots:
    // Copies the preview file, byte for byte, to a file the user chooses.
    void save_copy();
    // Prints the HTML receipt on the printer and page chosen in the print dialog.
    void print_receipt();

  private:
    AppContext& ctx;
    std::int64_t payment_id;
    QString num;
    QString pdf_path_;
    bool ready_ = false;
    // Made only when ready; tests find the widgets by their names.
    QPushButton* btn_save = nullptr;   // "receipt_save"
    QPushButton* btn_print = nullptr;  // "receipt_print"
    QPushButton* btn_close = nullptr;  // "receipt_close"
    QPdfDocument* doc = nullptr;
    QPdfView* view = nullptr;  // "receipt_view"
};

// The page size the receipt is printed on: A5 when the documents are on A5, else A4.
void set_receipt_page(QPrinter& printer);

}  // namespace darsova::ui::components
