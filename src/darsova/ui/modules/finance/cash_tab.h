#pragma once
// The cash desk, first tab of the finance page: the cashier picks a payer (a student, or a parent
// paying for every linked student), sees the open dues of the students concerned with their
// balance, says how much goes to each due (a tick takes the due's whole remaining amount, an amount
// typed ticks the row, the amount received can be spread over the oldest dues), records the payment
// with that allocation and shows its receipt. The due of the current row can be reduced or
// cancelled.
//
// The allocation lives only in the rows' tick boxes and amount fields: every load of the dues
// brings every row back unticked at 0. The payer search reloads the dues only when it changes the
// payer chosen: retyping the search down to the same payer keeps the rows and what was typed. Amounts are
// read from the fields as exact decimals, never through the spin boxes' doubles.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVariant>
#include <QWidget>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "darsova/database/models/finance.h"
#include "darsova/services/finance/reads.h"
#include "darsova/services/students/parent_search.h"
#include "darsova/ui/components/amount_field.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/page.h"

namespace darsova::ui::finance {

// A payer as the payer list carries it: kind "E" with a student's identifier, "P" with a parent's.
struct PayerRef {
    QString kind;
    std::int64_t id = 0;

    QVariant data() const;
    // The payer an item's data names; none for the no-payer item.
    static std::optional<PayerRef> from(const QVariant& data);
};

class CashTab : public QWidget, public Page {
    Q_OBJECT
  public:
    using Id = std::int64_t;

    // Header keys of the dues table, one per column; the tick box's column has no header.
    static const std::array<const char*, 11> COLS;
    static constexpr int COL_TICK = 0;
    static constexpr int COL_AMOUNT = 10;

    explicit CashTab(components::AppContext& ctx, QWidget* parent = nullptr);

    // Makes this payer current (kind "E" or "P"), listing it first when the search does not find
    // it, and loads its dues. A payer that cannot be read leaves no payer chosen.
    void select_payer(const QString& kind, Id pid);
    // The amount field of a row, or none.
    components::AmountField* spin(int row) const;
    // Due identifier -> amount allocated, for the rows above 0, in table order.
    std::vector<std::pair<Id, Money>> allocations() const;

    // The open dues shown, in table order: row r shows dues()[r].
    const std::vector<services::finance::reads::DueRow>& dues() const { return dues_; }

    // Reads the payment modes, the payers of the search and the current payer's dues in one read
    // (a payer chosen outside the search stays chosen); the rows come back unticked at 0. A failed
    // read is shown once and leaves an empty table.
    void refresh() override;
    // The allocation being typed would be lost: coming back to the window reloads nothing.
    bool auto_refresh() const override { return false; }

  public slots:
    // Reads the payer's open dues, names and balance in one read and rebuilds the rows, unticked
    // at 0; a failed read is shown once and leaves an empty table.
    void load_dues();
    // Ticks every row: an unticked row takes its whole remaining amount, a ticked one keeps its own.
    void select_all();
    // Unticks every row, at 0.
    void clear_allocation();
    // Spreads the amount received over the rows in table order (oldest first); what is left over is
    // said, and the amounts set stay.
    void auto_allocate();
    // Records the payment of the total allocated, then shows its receipt (or says its number).
    void collect();
    // Replaces the reduction of the current row's due, with a reason.
    void due_reduction();
    // Cancels the current row's due, with a reason, after a question.
    void cancel_due();

  private:
    components::AppContext& ctx;
    std::vector<services::finance::reads::DueRow> dues_;

    // Each widget is named "cash_" and its member without "btn_" ("cash_kind_student" and
    // "cash_kind_parent" for the payer kind, "cash_dues" for the table, "cash_date" for the day of
    // payment); the balance, the notice, the total and Pay keep the theme's names.
    QRadioButton* r_student = nullptr;
    QRadioButton* r_parent = nullptr;
    QLineEdit* search = nullptr;
    QComboBox* payer = nullptr;
    QLabel* balance = nullptr;  // "Info"
    // Shown, above the form, to an actor who may not collect: said before the form is filled.
    QLabel* no_right = nullptr;  // "Alert"
    QTableWidget* table = nullptr;
    QPushButton* btn_select_all = nullptr;
    QPushButton* btn_clear = nullptr;
    QPushButton* btn_reduction = nullptr;
    QPushButton* btn_cancel_due = nullptr;
    components::AmountField* received = nullptr;
    QPushButton* btn_auto = nullptr;
    QDateEdit* pay_date = nullptr;
    QComboBox* mode = nullptr;
    QLineEdit* reference = nullptr;
    QLineEdit* remark = nullptr;
    QLabel* total = nullptr;  // "AmountBox"
    QCheckBox* print_after = nullptr;
    QPushButton* btn_pay = nullptr;  // "Primary"

    QWidget* build_payer_row();
    QWidget* build_actions();
    QWidget* build_payment_card();
    struct PayerQuery {
        QString kind;  // "E" or "P"
        QString text;
    };
    PayerQuery payer_query() const;
    // Runs the payer search (at most a fixed number of payers), then loads the dues if the payer
    // chosen is no longer the one whose dues are shown.
    void _search();
    // Loads the dues of the payer chosen unless they are the ones shown.
    void payer_changed();
    // Refills the payer list in place (the payer chosen is kept when listed, or when keep_unlisted).
    void fill_payers(const std::vector<services::finance::reads::Choice>& choices, bool keep_unlisted);
    void show_dues(services::finance::reads::CashDues got);
    // Sizes the amount column and the rows to the amount fields they hold.
    void fit_amount_column();
    void _check_changed(QTableWidgetItem* item);
    void _amount_changed(int row);
    void _update_total();
    // The due of the current row, or none after saying so.
    std::optional<services::finance::reads::DueRow> _selected_due();

    // The payer whose dues the rows show (the payer item's data), invalid when none were read.
    QVariant shown_payer_;
    // The parents of the search as it is typed.
    services::students::ParentSearch parents_;
};

}  // namespace darsova::ui::finance
