#include "darsova/ui/components/header_fit_pause.h"

namespace darsova::ui::components {

HeaderFitPause::HeaderFitPause(QHeaderView* header) : header_(header) {
    modes_.reserve(static_cast<std::size_t>(header->count()));
    for (int i = 0; i < header->count(); ++i) modes_.push_back(header->sectionResizeMode(i));
    // Fixed keeps every section as wide as it is now, and asks nothing of the cells.
    header->setSectionResizeMode(QHeaderView::Fixed);
}

HeaderFitPause::~HeaderFitPause() {
    // Back to each section's own mode; the header fits them together once the refill is over.
    const int sections = std::min(header_->count(), static_cast<int>(modes_.size()));
    for (int i = 0; i < sections; ++i) header_->setSectionResizeMode(i, modes_[static_cast<std::size_t>(i)]);
}

}  // namespace darsova::ui::components
