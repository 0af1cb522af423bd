#include "darsova/ui/components/table_source.h"

#include "darsova/i18n/bidi.h"
#include "darsova/i18n/translation.h"

namespace darsova::ui::components {

TableSource::TableSource(int columns)
    : columns_(static_cast<std::size_t>(columns > 0 ? columns : 0)), rtl_(i18n::is_rtl()) {}

const QString& TableSource::shown(const QString& text) {
    if (!rtl_) return text;
    QString marked = i18n::bidi_cell(text);
    // Handed back shared when it needs no mark: most texts.
    if (marked.constData() == text.constData()) return text;
    return wrapped_.emplace_back(std::move(marked));
}

}  // namespace darsova::ui::components
