#include "darsova/ui/components/lazy_tab.h"

#include <QVBoxLayout>

#include "darsova/ui/components/rtl_scroll.h"

namespace darsova::ui::components {

LazyTab::LazyTab(Make make, QWidget* parent) : QWidget(parent), make_(std::move(make)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

QWidget* LazyTab::content() {
    if (!content_) {
        content_ = make_(this);
        make_ = nullptr;
        // The window set its page's scroll bars on the right (in Arabic) when it opened the page,
        // before this content existed.
        keep_scrollbars_right(content_);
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
