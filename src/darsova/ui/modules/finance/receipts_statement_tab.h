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

    // One read of the period shown; a failed read keeps what was shown.
    void refresh() override;

  public slots:
    void pdf();

  private:
    // Tests and benchmarks find the widgets by their names.
    components::AppContext& ctx;
    QDateEdit* d1 = nullptr;                  // "receipts_from"
    QDateEdit* d2 = nullptr;                  // "receipts_to"
    QPushButton* btn_print = nullptr;         // "receipts_print"
    QLabel* summary = nullptr;                // "SectionTitle" (the theme's), own name "receipts_summary"
    components::DataTable* t_mode = nullptr;  // "receipts_by_mode", row identifier: the mode's code
    components::DataTable* t_cat = nullptr;   // "receipts_by_category", the category code
    components::DataTable* t_subj = nullptr;  // "receipts_by_subject", the subject's label
    components::DataTable* t_day = nullptr;   // "receipts_by_day", the day, ISO
};

}  // namespace darsova::ui::finance
