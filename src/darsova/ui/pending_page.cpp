/*
 * Shows a translated title and a notice for a navigation key without a page, and reads no data.
 */
#include "darsova/ui/pending_page.h"

#include <QLabel>
#include <QVBoxLayout>

#include "darsova/i18n/translation.h"

namespace darsova::ui {

PendingPage::PendingPage(const QString& key, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Page"));
    // Without this attribute Qt does not paint a style sheet's background on a custom QWidget
    // subclass.
    setAttribute(Qt::WA_StyledBackground, true);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(i18n::tr(QStringLiteral("nav.") + key));
    title->setObjectName(QStringLiteral("PageTitle"));
    layout->addWidget(title);
    auto* info = new QLabel(i18n::tr("common.module_pending"));
    info->setObjectName(QStringLiteral("Info"));
    info->setWordWrap(true);
    layout->addWidget(info);
    layout->addStretch(1);
}

}  // namespace darsova::ui
