#pragma once
// The expenses tab, first tab of the expenses-and-payroll page: the money-out journal of a period
// (the centre's valid expenses and, for an actor who may see them, the settlements and advances of
// pay), narrowed to a category, with or without the pay lines and to a searched text, beside the
// total of the listed lines and their totals by category. Expense lines are recorded, edited and
// cancelled here and their receipt opened; pay lines are read-only (they are worked on in the pay
// tabs). The list reloads only on refresh(): the search button, the pay switch, the page showing
// the tab, the end of an action.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <cstdint>
#include <optional>

#include "darsova/services/expenses/reads.h"
#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/page.h"

namespace darsova::ui::expenses {

// A journal row's identifier: its source code and the identifier in that source ("DEPENSE/12").
QVariant journal_row_id(const QString& source, std::int64_t source_id);

class ExpensesTab : public QWidget, public Page {
    Q_OBJECT
  public:
    explicit ExpensesTab(components::AppContext& ctx, QWidget* parent = nullptr);

    // In one read off the window's thread, the category items (the choice kept by identifier), then
    // the journal of the period as the filters ask, shown once handed back (wait_for_background). A
    // failed read is shown and keeps the tables and the total.
    void refresh() override;

    // The expense on the current row; the "expenses.select_expense" information and none when no
    // row is current or the row is a pay line.
    std::optional<std::int64_t> selected_expense();

  public slots:
    void new_expense();
    void edit();
    void cancel();
    void open_receipt();
    void categories();
    void print_state();
    void export_rows();

  private:
    components::AppContext& ctx;
    // Tests and benchmarks find the widgets by their names; those keeping the theme's name, by
    // their own (components/own_name.h).
    QDateEdit* d1 = nullptr;            // "expenses_from"
    QDateEdit* d2 = nullptr;            // "expenses_to"
    QComboBox* cat = nullptr;           // "expenses_category", data: a category's identifier, none for all
    QCheckBox* with_payroll = nullptr;  // "expenses_with_payroll"
    QLineEdit* text = nullptr;          // "expenses_search"
    components::DataTable* table = nullptr;   // "expenses_table", row identifier: journal_row_id
    QLabel* total = nullptr;                  // "KpiValue", own name "expenses_total"
    components::DataTable* by_cat = nullptr;  // "expenses_by_category", row identifier: the category code
    QPushButton* btn_new = nullptr;           // "Primary", own name "expenses_new"
    QPushButton* btn_edit = nullptr;          // "expenses_edit"
    QPushButton* btn_cancel = nullptr;        // "Danger", own name "expenses_cancel"
    QPushButton* btn_receipt = nullptr;       // "expenses_receipt"
    QPushButton* btn_categories = nullptr;    // "expenses_categories"
    QPushButton* btn_print = nullptr;         // "expenses_print"
    QPushButton* btn_export = nullptr;        // "expenses_export"

    void show_journal(const services::expenses::reads::Journal& journal);
};

}  // namespace darsova::ui::expenses
