#include "finance_support.h"

#include <QApplication>
#include <QKeyEvent>

#include "darsova/ui/components/widgets.h"

namespace darsova::testing {

namespace {

[[maybe_unused]] const auto* const registered = install_offscreen_app("test_ui_finance");

}  // namespace

QString FinanceScreenTest::money(const char* amount) {
    return ui::components::fmt_money(billing::dec(amount));
}

QStringList FinanceScreenTest::amounts(const ui::finance::CashTab& tab) {
    QStringList out;
    for (int r = 0; r < tab.table->rowCount(); ++r) out << tab.spin(r)->amount_text();
    return out;
}

std::vector<bool> FinanceScreenTest::ticks(const ui::finance::CashTab& tab) {
    std::vector<bool> out;
    for (int r = 0; r < tab.table->rowCount(); ++r)
        out.push_back(tab.table->item(r, 0)->checkState() == Qt::Checked);
    return out;
}

QStringList FinanceScreenTest::column(const ui::finance::CashTab& tab, int col) {
    QStringList out;
    for (int r = 0; r < tab.table->rowCount(); ++r) out << tab.table->item(r, col)->text();
    return out;
}

QStringList FinanceScreenTest::column(const ui::components::DataTable& table, int col) {
    QStringList out;
    for (const auto& row : table.rows_for_export().second) out << row.at(col);
    return out;
}

void FinanceScreenTest::tick(ui::finance::CashTab& tab, int row, bool on) {
    tab.table->item(row, 0)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void FinanceScreenTest::type(ui::components::AmountField& field, const QString& text) {
    field.selectAll();
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&field, &press);
    }
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&field, &enter);
}

}  // namespace darsova::testing
