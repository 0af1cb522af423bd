#pragma once
// The averages tab: the active members of one group ranked by their weighted average out of 20,
// and the transcript of any active student printed as a PDF. It only reads and prints. Built
// without reading; refresh() reads.
#include <QComboBox>
#include <QPushButton>
#include <QWidget>

#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/page.h"

namespace darsova::ui::assessments {

class AveragesTab : public QWidget, public Page {
    Q_OBJECT
  public:
    explicit AveragesTab(components::AppContext& ctx, QWidget* parent = nullptr);

    // Refills the group and student lists, keeping their choices, then the averages.
    void refresh() override;
    // The averages of the chosen group; none without a group.
    void load();
    void print_transcript();

  private:
    components::AppContext& ctx;
    QComboBox* group = nullptr;
    components::DataTable* table = nullptr;
    QComboBox* student = nullptr;
    QPushButton* btn_print = nullptr;
};

}  // namespace darsova::ui::assessments
