#include "darsova/ui/components/lazy_tab.h"

#include <QVBoxLayout>

namespace darsova::ui::components {

LazyTab::LazyTab(Make make, QWidget* parent) : QWidget(parent), make_(std::move(make)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

QWidget* LazyTab::content() {
    if (!content_) {
        content_ = make_(this);
        make_ = nullptr;
        layout()->addWidget(content_);
    }
    return content_;
}

void LazyTab::refresh() {
    if (auto* page = dynamic_cast<Page*>(content())) page->refresh();
}

bool LazyTab::auto_refresh() const {
    const auto* page = dynamic_cast<const Page*>(content_);
    return !page || page->auto_refresh();
}

}  // namespace darsova::ui::components
