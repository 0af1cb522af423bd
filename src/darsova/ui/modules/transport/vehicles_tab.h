#pragma once
// The centre's vehicles, whatever their status, with the actions on them: create and edit in the
// vehicle form, and one button per vehicle status. Only "ACTIF" vehicles can be given to a group
// or a trip. Built without reading: refresh() reads, on first show.
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <vector>

#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/page.h"

namespace darsova::ui::transport {

// A registration number (or a vehicle's entry holding one) shown in its typed order in both
// directions: digits after an Arabic letter ("12345-أ-6") would otherwise take the letter's
// direction and jump before it, and in Arabic the whole would be mirrored.
QString plate_text(const QString& text);

class VehiclesTab : public QWidget, public Page {
    Q_OBJECT
  public:
    explicit VehiclesTab(components::AppContext& ctx, QWidget* parent = nullptr);

    // One read of every vehicle by code; a failed read (shown) keeps the rows shown.
    void refresh() override;

  public slots:
    void new_vehicle();
    void edit();
    // Gives the selected vehicle `status`, without a question; "transport.select_row" without one.
    void set_status(const QString& status);

  private:
    // Tests, benchmarks and the screens' tour find the widgets by their names.
    components::AppContext& ctx;
    components::DataTable* table = nullptr;  // "vehicles_table", row identifier: the vehicle's id
    QPushButton* btn_new = nullptr;          // "vehicles_new"
    QPushButton* btn_edit = nullptr;         // "vehicles_edit"
    // One per code of VEHICLE_STATUSES, in its order: "vehicles_set_<code>".
    std::vector<QPushButton*> status_buttons;
};

}  // namespace darsova::ui::transport
