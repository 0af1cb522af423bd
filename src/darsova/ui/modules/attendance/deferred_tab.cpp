#include "darsova/ui/modules/attendance/deferred_tab.h"

#include <QVBoxLayout>
#include <utility>

namespace darsova::ui::attendance {

DeferredTab::DeferredTab(Build build, QWidget* parent) : QWidget(parent), build_(std::move(build)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

QWidget* DeferredTab::tab() {
    if (!tab_) {
        tab_ = build_(this);
        page_ = dynamic_cast<Page*>(tab_);
        layout()->addWidget(tab_);
        // Shown with the holder; at once when the holder is already on screen.
        tab_->show();
    }
    return tab_;
}

void DeferredTab::refresh() {
    tab();
    if (page_) page_->refresh();
}

bool DeferredTab::auto_refresh() const {
    return !page_ || page_->auto_refresh();
}

}  // namespace darsova::ui::attendance
