#include "darsova/ui/modules/finance/journal_rows.h"

#include <utility>

#include "darsova/ui/components/status_texts.h"

namespace darsova::ui::finance {

JournalRows::JournalRows(std::vector<services::finance::reads::JournalRow> rows) : rows_(std::move(rows)) {
    cells_.resize(rows_.size());
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const auto& p = rows_[i];
        cells_[i] = {&shown(p.receipt), &shown(texts_.date(p.date)),
                     &shown(p.payer),   &shown(texts_.money(p.amount)),
                     &shown(p.mode),    &shown(p.reference),
                     &shown(p.cashier), &shown(statuses_.text(p.status, components::status_text)),
                     &shown(p.reason)};
    }
}

QVariant JournalRows::id(std::size_t row) const {
    return QVariant::fromValue<qlonglong>(rows_[row].id);
}

const QString& JournalRows::text(std::size_t row, int column) const {
    return *cells_[row][static_cast<std::size_t>(column)];
}

}  // namespace darsova::ui::finance
