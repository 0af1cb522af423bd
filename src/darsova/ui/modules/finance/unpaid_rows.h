#pragma once
// The unpaid dues' rows as the list shows them (table_source.h): the dues as the list read them,
// each student's texts shared by their dues, each distinct category, amount, date and status made
// into its text once.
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

    QVariant id(std::size_t row) const override;

  private:
    std::vector<services::finance::UnpaidRow> rows_;
    components::CellTexts texts_, statuses_;  // categories and statuses are coded apart
};

}  // namespace darsova::ui::finance
