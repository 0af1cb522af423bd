#pragma once
// The payments journal's rows as the list shows them (table_source.h): the payments as the journal
// read them, each distinct date, amount and status made into its text once.
#include <array>
#include <vector>

#include "darsova/services/finance/reads.h"
#include "darsova/ui/components/cell_texts.h"
#include "darsova/ui/components/table_source.h"

namespace darsova::ui::finance {

// Columns: receipt, date, payer, amount, mode, reference, cashier, status, reason.
class JournalRows final : public components::TableSource {
  public:
    static constexpr int kColumns = 9;

    explicit JournalRows(std::vector<services::finance::reads::JournalRow> rows);

    std::size_t size() const override { return rows_.size(); }
    QVariant id(std::size_t row) const override;
    const QString& text(std::size_t row, int column) const override;

  private:
    std::vector<services::finance::reads::JournalRow> rows_;
    components::CellTexts texts_, statuses_;  // statuses are coded apart
    // By row, every cell's text as shown: in the row's own fields or in texts_ and statuses_.
    std::vector<std::array<const QString*, kColumns>> cells_;
};

}  // namespace darsova::ui::finance
