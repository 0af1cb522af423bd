#pragma once
// The unpaid dues' rows as the list shows them (table_source.h): the dues as the list read them,
// each student's texts shared by their dues, each distinct category, amount, date and status made
// into its text once.
#include <array>
#include <vector>

#include "darsova/services/finance/receivables.h"
#include "darsova/ui/components/cell_texts.h"
#include "darsova/ui/components/table_source.h"

namespace darsova::ui::finance {

// Columns: code, student, parent, telephone, month, category, label, net, paid, rest, due date,
// status.
class UnpaidRows final : public components::TableSource {
  public:
    static constexpr int kColumns = 12;

    explicit UnpaidRows(std::vector<services::finance::UnpaidRow> rows);

    std::size_t size() const override { return rows_.size(); }
    QVariant id(std::size_t row) const override;
    const QString& text(std::size_t row, int column) const override;

  private:
    std::vector<services::finance::UnpaidRow> rows_;
    components::CellTexts texts_, statuses_;  // categories and statuses are coded apart
    // By row, every cell's text as shown: in the row, its student or texts_ and statuses_.
    std::vector<std::array<const QString*, kColumns>> cells_;
};

}  // namespace darsova::ui::finance
