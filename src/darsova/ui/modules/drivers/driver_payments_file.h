#pragma once
// The quick pay file of one driver: the valid salary settlements and every advance, read-only,
// under a heading with the driver's name, code and status. Pay figures are read only for an actor
// holding "paie_chauffeurs.voir"; without it the dialog reads and shows nothing of the pay.
#include <QDialog>
#include <QLabel>
#include <QTabWidget>
#include <cstdint>

#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/service_runner.h"

namespace darsova::ui::drivers {

class DriverPaymentsFile : public QDialog {
    Q_OBJECT
  public:
    DriverPaymentsFile(components::AppContext& ctx, std::int64_t driver_id, QWidget* parent = nullptr);

    // One read of the driver, the settlements and the advances; a failure (shown) keeps what was
    // shown.
    void refresh();

    components::AppContext& ctx;
    std::int64_t driver_id;
    QLabel* header = nullptr;
    QTabWidget* tabs = nullptr;
    components::DataTable* t_pay = nullptr;
    components::DataTable* t_adv = nullptr;
};

}  // namespace darsova::ui::drivers
