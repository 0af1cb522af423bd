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

    // One read for the whole period: the payments, then their students, parents, modes and
    // cashiers each in one statement, whatever the number of rows; off the window's thread
    // (tests: wait_for_background). A failed read keeps the rows and the total shown.
    void refresh() override;

  public slots:
    void reprint();
    void cancel();
    void export_rows();

  private:
    // Tests and benchmarks find the widgets by their object names.
    components::AppContext& ctx;
    QDateEdit* d1 = nullptr;                 // "payments_from"
    QDateEdit* d2 = nullptr;                 // "payments_to"
    QComboBox* status = nullptr;             // "payments_status": none (all), "VALIDE", "ANNULE"
    QLineEdit* text = nullptr;               // "payments_search"
    components::DataTable* table = nullptr;  // "payments_table", row identifier: the payment's id
    QLabel* total = nullptr;                 // "Info"
    QPushButton* btn_reprint = nullptr;      // "payments_reprint"
    QPushButton* btn_cancel = nullptr;       // "Danger" (the theme's style for destructive actions)
    QPushButton* btn_export = nullptr;       // "payments_export"
};

}  // namespace darsova::ui::finance
