#include "darsova/ui/components/receipt_dialog.h"

#include <stdio.h>

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageSize>
#include <QPdfDocument>
#include <QPdfView>
#include <QPrinter>
#include <QPushButton>
#include <QTextDocument>
#include <QUuid>
#include <QVBoxLayout>
#include <cerrno>

#include "darsova/foundation/errors.h"
#include "darsova/i18n/translation.h"
#include "darsova/reports/document_file.h"
#include "darsova/reports/finance_reports.h"
#include "darsova/reports/pdf_page.h"
#include "darsova/services/finance/reads.h"
#include "darsova/ui/components/busy_cursor.h"
#include "darsova/ui/components/page_documents.h"
#include "darsova/ui/components/prompts.h"
#include "darsova/ui/components/screen_fit.h"

namespace darsova::ui::components {

namespace fr = reports::finance_reports;

namespace {

// Copies `from` to exactly `to`, replacing what is there only once the copy is whole (written
// beside it under a name of its own, then moved over it); a full disk in the user's words, with
// the folder to free, any other failure in the file system's.
std::optional<QString> copy_file(const QString& from, const QString& to) {
    const QFileInfo target(to);
    const QString staged =
        target.absoluteDir().filePath(QLatin1Char('.') + target.fileName() + QLatin1Char('.') +
                                      QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".part"));
    try {
        reports::copy_document(from, staged);
    } catch (const BusinessError& e) {
        QFile::remove(staged);
        return e.message();
    } catch (const std::exception& e) {
        QFile::remove(staged);
        return QString::fromStdString(e.what());
    }
    if (::rename(QFile::encodeName(staged).constData(), QFile::encodeName(to).constData()) != 0) {
        const int err = errno;
        QFile::remove(staged);
        return qt_error_string(err);
    }
    return std::nullopt;
}

}  // namespace

void set_receipt_page(QPrinter& printer) {
    printer.setPageSize(
        QPageSize(reports::pdf_base::paper_code() == QLatin1String("A5") ? QPageSize::A5 : QPageSize::A4));
}

ReceiptPreviewDialog::ReceiptPreviewDialog(AppContext& context, std::int64_t id, QWidget* parent)
    : QDialog(parent), ctx(context), payment_id(id) {
    const auto number =
        query([&](db::Session& s) { return services::finance::reads::receipt_number(s, payment_id); }, this);
    num = number ? *number : QString::number(payment_id);
    const QString title = i18n::tr("receipt_preview.title", {{QStringLiteral("n"), num}});
    setWindowTitle(title);
    // A page's proportions, within the screen it opens on (a laptop's is 768 pixels high).
    fit_dialog(this, 780, 880);
    setMinimumSize(560, 500);

    pdf_path_ = fr::receipt_path(num);
    // The file appears at pdf_path_ only once this transaction has committed.
    ready_ = run_service(this, [&](db::Session& s) {
                 BusyCursor busy;
                 return fr::receipt_pdf(s, payment_id, pdf_path_, ctx.actor);
             }).has_value();
    if (!ready_) return;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(10);
    auto* header = new QHBoxLayout;
    auto* label = new QLabel(title);
    label->setStyleSheet(QStringLiteral("font-size: 13pt; font-weight: 700; color: #1F4E79;"));
    btn_save = new QPushButton(i18n::tr("receipt_preview.save"));
    btn_save->setObjectName(QStringLiteral("receipt_save"));
    btn_save->setStyleSheet(QStringLiteral(
        "QPushButton { background: white; border: 1px solid #C9D3DE; border-radius: 6px; padding: 6px 22px; "
        "font-weight: 600; } QPushButton:hover { background: #F4F6F9; }"));
    btn_print = new QPushButton(i18n::tr("receipt_preview.print"));
    btn_print->setObjectName(QStringLiteral("receipt_print"));
    btn_print->setStyleSheet(
        QStringLiteral("QPushButton { background: #2563A8; color: white; border: none; border-radius: 6px; "
                       "padding: 6px 26px; "
                       "font-weight: 600; } QPushButton:hover { background: #1F4E79; }"));
    // The preview closes by a button of its own, in words, as well as by its title bar.
    btn_close = new QPushButton(i18n::tr("common.close"));
    btn_close->setObjectName(QStringLiteral("receipt_close"));
    btn_close->setStyleSheet(btn_save->styleSheet());
    for (QPushButton* b : {btn_save, btn_print, btn_close}) {
        b->setMinimumHeight(36);
        b->setCursor(Qt::PointingHandCursor);
        b->setAutoDefault(false);  // Enter prints or copies nothing by itself
    }
    header->addWidget(label);
    header->addStretch(1);
    header->addWidget(btn_save);
    header->addWidget(btn_print);
    header->addWidget(btn_close);
    layout->addLayout(header);

    doc = new QPdfDocument(this);
    doc->load(pdf_path_);  // an unreadable preview leaves the view empty; the buttons still work
    view = new QPdfView(this);
    view->setObjectName(QStringLiteral("receipt_view"));
    view->setDocument(doc);
    view->setPageMode(QPdfView::PageMode::SinglePage);
    view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    view->setStyleSheet(QStringLiteral("background: #E9EDF2;"));
    layout->addWidget(view, 1);

    connect(btn_save, &QPushButton::clicked, this, [this] { guarded(this, [this] { save_copy(); }); });
    connect(btn_print, &QPushButton::clicked, this, [this] { guarded(this, [this] { print_receipt(); }); });
    connect(btn_close, &QPushButton::clicked, this, &QDialog::reject);
}

void ReceiptPreviewDialog::save_copy() {
    const auto path =
        ask_save_path(this, i18n::tr("receipt_preview.save"), fr::receipt_file_name(num), DocumentType::Pdf);
    if (!path) return;
    if (const auto failure = copy_file(pdf_path_, *path)) {
        prompts().warn(this, *failure);
        return;
    }
    prompts().info(this, i18n::tr("receipt_preview.saved", {{QStringLiteral("path"), *path}}));
}

void ReceiptPreviewDialog::print_receipt() {
    const auto html = query([&](db::Session& s) { return fr::receipt_html(s, payment_id); }, this);
    if (!html) return;
    QPrinter printer(QPrinter::HighResolution);
    set_receipt_page(printer);  // before the dialog, which opens on it
    if (!prompts().print_dialog(this, printer)) return;
    QTextDocument text;
    text.setHtml(*html);
    text.print(&printer);
}

}  // namespace darsova::ui::components
