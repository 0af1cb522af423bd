/*
 * Installs the offscreen application for the test program and works the cash desk from outside,
 * through its widgets. Each helper makes its own CashDesk through desk(tab), so the widgets are
 * looked up afresh and a test keeps no copy that could go stale. The readers return one entry per
 * table row, in row order, so a test can compare a whole column at once.
 */
#include "finance_support.h"

#include <QApplication>
#include <QKeyEvent>

#include "darsova/ui/components/widgets.h"

namespace darsova::testing {

namespace {

// Runs during static initialisation, before the test bodies; the pointer exists only to give the
// call a place to run.
[[maybe_unused]] const auto* const registered = install_offscreen_app("test_ui_finance");

}  // namespace

// The pointers are borrowed from the tab, so a CashDesk must not be used after its tab is
// destroyed.
CashDesk::CashDesk(const ui::finance::CashTab& tab)
    : r_student(child<QRadioButton>(tab, "cash_kind_student")),
      r_parent(child<QRadioButton>(tab, "cash_kind_parent")),
      search(child<QLineEdit>(tab, "cash_search")),
      payer(child<QComboBox>(tab, "cash_payer")),
      balance(child<QLabel>(tab, "Info")),
      no_right(child<QLabel>(tab, "Alert")),
      table(child<QTableWidget>(tab, "cash_dues")),
      btn_select_all(child<QPushButton>(tab, "cash_select_all")),
      btn_clear(child<QPushButton>(tab, "cash_clear")),
      btn_reduction(child<QPushButton>(tab, "cash_reduction")),
      btn_cancel_due(child<QPushButton>(tab, "cash_cancel_due")),
      received(child<ui::components::AmountField>(tab, "cash_received")),
      btn_auto(child<QPushButton>(tab, "cash_auto")),
      pay_date(child<QDateEdit>(tab, "cash_date")),
      mode(child<QComboBox>(tab, "cash_mode")),
      reference(child<QLineEdit>(tab, "cash_reference")),
      remark(child<QLineEdit>(tab, "cash_remark")),
      total(child<QLabel>(tab, "AmountBox")),
      print_after(child<QCheckBox>(tab, "cash_print_after")),
      btn_pay(child<QPushButton>(tab, "Primary")) {}

QString FinanceScreenTest::money(const char* amount) {
    return ui::components::fmt_money(billing::dec(amount));
}

QStringList FinanceScreenTest::amounts(const ui::finance::CashTab& tab) {
    QStringList out;
    for (int r = 0; r < desk(tab).table->rowCount(); ++r) out << tab.spin(r)->amount_text();
    return out;
}

std::vector<bool> FinanceScreenTest::ticks(const ui::finance::CashTab& tab) {
    std::vector<bool> out;
    for (int r = 0; r < desk(tab).table->rowCount(); ++r)
        out.push_back(desk(tab).table->item(r, 0)->checkState() == Qt::Checked);
    return out;
}

QStringList FinanceScreenTest::column(const ui::finance::CashTab& tab, int col) {
    QStringList out;
    // The column must hold an item in each row, since item() returns null for a cell without one.
    for (int r = 0; r < desk(tab).table->rowCount(); ++r) out << desk(tab).table->item(r, col)->text();
    return out;
}

QStringList FinanceScreenTest::column(const ui::components::DataTable& table, int col) {
    QStringList out;
    for (const auto& row : table.rows_for_export().second) out << row.at(col);
    return out;
}

void FinanceScreenTest::tick(ui::finance::CashTab& tab, int row, bool on) {
    desk(tab).table->item(row, 0)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void FinanceScreenTest::type(ui::components::AmountField& field, const QString& text) {
    field.selectAll();
    // One event per character, so the field judges each key on its own: with a rest of 1999.99,
    // typing 2500 stops at 250 because the last 0 is refused.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&field, &press);
    }
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&field, &enter);
}

}  // namespace darsova::testing
