#pragma once
// The receipts statement, fourth tab of the finance page: for a period, the amount collected, the
// numbers of valid and cancelled payments, and the amounts by payment mode, due category, subject
// and day; the same statement printed as a PDF. It reloads only on refresh() (the page showing
// it); changing a date reloads nothing, and printing takes the dates shown at that moment.
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/page.h"

namespace darsova::ui::finance {

class ReceiptsTab : public QWidget, public Page {
    Q_OBJECT
  public:
    explicit ReceiptsTab(components::AppContext& ctx, QWidget* parent = nullptr);

    components::AppContext& ctx;
    QDateEdit* d1 = nullptr;
    QDateEdit* d2 = nullptr;
    QPushButton* btn_print = nullptr;
    QLabel* summary = nullptr;
    components::DataTable* t_mode = nullptr;  // row identifier: the mode's code
    components::DataTable* t_cat = nullptr;   // the category code
    components::DataTable* t_subj = nullptr;  // the subject's label
    components::DataTable* t_day = nullptr;   // the day, ISO

    // One read of the period shown; a failed read keeps what was shown.
    void refresh() override;

  public slots:
    void pdf();
};

}  // namespace darsova::ui::finance
