#pragma once
// The payments journal's rows as the list shows them (table_source.h): the payments as the journal
// read them, its texts (payers, modes, cashiers, statuses) each shown once, each distinct date and
// amount made into its text once.
#include <vector>

#include "darsova/services/finance/reads.h"
#include "darsova/ui/components/cell_texts.h"
#include "darsova/ui/components/table_source.h"

namespace darsova::ui::finance {

// Columns: receipt, date, payer, amount, mode, reference, cashier, status, reason.
class JournalRows final : public components::TableSource {
  public:
    static constexpr int kColumns = 9;

    explicit JournalRows(services::finance::reads::PaymentsJournal journal);

    QVariant id(std::size_t row) const override;

  private:
    services::finance::reads::PaymentsJournal journal_;
    components::CellTexts texts_;  // each distinct date, amount and status
};

}  // namespace darsova::ui::finance
