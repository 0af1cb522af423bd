#pragma once
// What the finance screen's tests share: the application object on the offscreen platform, the
// school year and dues of the billing fixture, a fixed day (10 January 2025, so that the dues of
// the autumn are late), scripted prompts, and small readers of the cash desk's rows.
#include <QString>
#include <QStringList>
#include <set>

#include "darsova/database/base.h"
#include "darsova/foundation/clock.h"
#include "darsova/ui/components/amount_field.h"
#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/modules/finance/cash_tab.h"
#include "services/test_billing_fixture.h"
#include "support/screens/named_child.h"
#include "support/screens/screen_app.h"
#include "support/screens/screen_events.h"

namespace darsova::testing {

// The cash desk's widgets, found by object name when it is made (the tab keeps them to itself); a
// name the tab does not carry fails the test (MissingChild). The rows' amount fields are the tab's
// spin(row).
struct CashDesk {
    explicit CashDesk(const ui::finance::CashTab& tab);
    QRadioButton* r_student;
    QRadioButton* r_parent;
    QLineEdit* search;
    QComboBox* payer;
    QLabel* balance;
    QLabel* no_right;
    QTableWidget* table;
    QPushButton* btn_select_all;
    QPushButton* btn_clear;
    QPushButton* btn_reduction;
    QPushButton* btn_cancel_due;
    ui::components::AmountField* received;
    QPushButton* btn_auto;
    QDateEdit* pay_date;
    QComboBox* mode;
    QLineEdit* reference;
    QLineEdit* remark;
    QLabel* total;
    QCheckBox* print_after;
    QPushButton* btn_pay;
};
inline CashDesk desk(const ui::finance::CashTab& tab) {
    return CashDesk(tab);
}

class FinanceScreenTest : public billing::MoneyTest {
  protected:
    // A context acting with exactly these permissions (the user is stored).
    ui::components::AppContext ctx(const std::set<QString>& permissions) {
        return {actor_with(permissions), annee};
    }

    // Pays `amount` on one due of the student, as another desk would.
    void pay_due(Id eleve, Id due_id, const char* amount) {
        pay(amount, by_student(eleve), TypedPlan{{due_id, amount}});
    }

    // The payments stored, in order.
    std::vector<models::Paiement> payments() {
        return read([](db::Session& s) { return db::select<models::Paiement>(s, "ORDER BY id"); });
    }
    // The amount as the screens show it ("280,00 DH").
    static QString money(const char* amount);

    // The amounts of the rows' fields ("100.00"), and which rows are ticked.
    static QStringList amounts(const ui::finance::CashTab& tab);
    static std::vector<bool> ticks(const ui::finance::CashTab& tab);
    // The text of one column, row by row.
    static QStringList column(const ui::finance::CashTab& tab, int col);
    // The same for a list, as shown (direction marks removed).
    static QStringList column(const ui::components::DataTable& table, int col);
    static void tick(ui::finance::CashTab& tab, int row, bool on);
    // Replaces the field's number key by key, as typed, then presses Enter.
    static void type(ui::components::AmountField& field, const QString& text);

    const clock::FixedClock at{QDateTime(QDate(2025, 1, 10), QTime(10, 0))};
    ui::components::ScriptedPrompts prompts;
};

}  // namespace darsova::testing
