#pragma once
// The alerts tab of the settings page: the parents' absence threshold with the students who reach
// it over the counting period (their parent to warn and that parent's telephone, shown only to an
// actor holding "parents.voir"), its Excel export and a prepared absence message opened through
// the messaging service; and the document alert delays, edited one kind at a time.
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QWidget>

#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/page.h"

class QShowEvent;

namespace darsova::ui::settings {

class AlertsTab : public QWidget, public Page {
    Q_OBJECT
  public:
    // Builds the controls; reads nothing until refresh().
    explicit AlertsTab(components::AppContext& ctx, QWidget* parent = nullptr);

    // The parent alerts, then the document alert delays.
    void refresh() override;
    // The threshold, the summary line and the parents table; a failed read keeps what was shown.
    void load_parent_alerts();

  public slots:
    void save_threshold();
    void whatsapp_absence();
    void export_parents();
    void edit();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void load_delays();

    // Tests find the widgets by their names.
    components::AppContext& ctx;
    QSpinBox* threshold = nullptr;             // "alerts_threshold"
    QPushButton* btn_save = nullptr;           // "Primary" (the theme's), own name "alerts_save"
    QLabel* parent_line = nullptr;             // "Info" (the theme's), own name "alerts_summary"
    components::DataTable* parents = nullptr;  // "alerts_parents", row identifier: the student's id
    QPushButton* btn_export = nullptr;         // "alerts_export"
    QPushButton* btn_whatsapp = nullptr;       // "alerts_whatsapp"
    components::DataTable* table = nullptr;    // "alerts_table", row identifier: the alert kind's code
    QPushButton* btn_edit = nullptr;           // "alerts_edit"
};

}  // namespace darsova::ui::settings
