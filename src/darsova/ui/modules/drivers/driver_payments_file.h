#pragma once
// The quick pay file of one driver: the valid salary settlements and every advance, read-only,
// under a heading with the driver's name, code and status. Pay figures are read only for an actor
// holding "paie_chauffeurs.voir"; without it the dialog reads and shows nothing of the pay.
#include <cstdint>

#include "darsova/ui/components/person_file.h"

namespace darsova::ui::drivers {

class DriverPaymentsFile : public components::PersonFile {
    Q_OBJECT
  public:
    DriverPaymentsFile(components::AppContext& ctx, std::int64_t driver_id, QWidget* parent = nullptr);

    enum Tab { PAYMENTS_TAB = 0, ADVANCES_TAB };

  private:
    // One read of the driver, the settlements and the advances; a failure (shown) keeps what was
    // shown.
    bool read_head() override;

    const std::int64_t driver_id;
    components::DataTable* t_pay = nullptr;
    components::DataTable* t_adv = nullptr;
};

}  // namespace darsova::ui::drivers
