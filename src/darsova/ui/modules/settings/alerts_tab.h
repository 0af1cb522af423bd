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

    components::AppContext& ctx;
    QSpinBox* threshold = nullptr;
    QPushButton* btn_save = nullptr;
    QLabel* parent_line = nullptr;
    components::DataTable* parents = nullptr;  // row identifier: the student's id
    QPushButton* btn_export = nullptr;
    QPushButton* btn_whatsapp = nullptr;
    components::DataTable* table = nullptr;  // row identifier: the alert kind's code
    QPushButton* btn_edit = nullptr;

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
};

}  // namespace darsova::ui::settings
