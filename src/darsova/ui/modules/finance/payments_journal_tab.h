#pragma once
// The payments journal, second tab of the finance page: the payments of a period, narrowed to a
// status and a searched text, with the total of the valid ones; the selected payment's receipt
// reprinted to a file, the payment cancelled with a reason, the list exported as shown. The list
// reloads only on refresh(): the search button, a cancellation, the page showing this tab.
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/page.h"

namespace darsova::ui::finance {

class PaymentsTab : public QWidget, public Page {
    Q_OBJECT
  public:
    explicit PaymentsTab(components::AppContext& ctx, QWidget* parent = nullptr);

    components::AppContext& ctx;
    QDateEdit* d1 = nullptr;
    QDateEdit* d2 = nullptr;
    QComboBox* status = nullptr;  // none (all), "VALIDE", "ANNULE"
    QLineEdit* text = nullptr;
    components::DataTable* table = nullptr;  // row identifier: the payment's id
    QLabel* total = nullptr;
    QPushButton* btn_reprint = nullptr;
    QPushButton* btn_cancel = nullptr;
    QPushButton* btn_export = nullptr;

    // One read for the whole period: the payments, then their students, parents, modes and
    // cashiers each in one statement, whatever the number of rows. A failed read keeps the rows.
    void refresh() override;

  public slots:
    void reprint();
    void cancel();
    void export_rows();
};

}  // namespace darsova::ui::finance
