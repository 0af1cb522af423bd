#pragma once
// The modal form in which a driver is created or changed: identity and contact, birth and hiring
// dates, district, status, photo, observations and, for a user who may see pay figures, the
// current base salary. One press of Save writes the record, the status change and the salary in
// one write transaction; the dialog is accepted only after the commit, with driver_id then
// holding the saved driver.
//
// The salary is sent only when the user changed the amount shown: sending the same amount again
// would start it anew the day after a raise already planned, cutting that raise short. Without
// "paie_chauffeurs.voir" the salary is neither read, nor shown, nor sent. When the driver could
// not be read, Save stays disabled, so an empty form never overwrites (or reactivates) a driver.
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cstdint>
#include <map>
#include <optional>

#include "darsova/services/drivers/drivers.h"
#include "darsova/ui/components/amount_field.h"
#include "darsova/ui/components/date_field.h"
#include "darsova/ui/components/person_form.h"
#include "darsova/ui/components/service_runner.h"

namespace darsova::ui::drivers {

class DriverForm : public QDialog, public components::PersonForm {
    Q_OBJECT
  public:
    DriverForm(components::AppContext& ctx, std::optional<std::int64_t> driver_id = std::nullopt,
               QWidget* parent = nullptr);

    // What one press of Save sends: for a new driver every field and the status chosen, for an
    // edit the fields and status the user changed (the service keeps the rest), and the salary
    // only when changed and visible.
    services::drivers::DriverFormInput input() const;

    components::AppContext& ctx;
    std::optional<std::int64_t> driver_id;

  public slots:
    void save();
};

}  // namespace darsova::ui::drivers
