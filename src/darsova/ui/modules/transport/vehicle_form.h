#pragma once
// The modal form in which a vehicle is created or changed: registration number, brand, model,
// type, seats, required licence category, insurance and inspection dates, notes. One press of
// Save writes what the user changed in one call (the service holds every rule); the dialog is
// accepted only after the commit, with vehicle_id then holding the saved vehicle.
//
// A licence category deactivated since it was chosen is still listed, and kept, until the user
// picks another. When the vehicle could not be read, Save stays disabled, so an empty form never
// overwrites it.
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <cstdint>
#include <optional>

#include "darsova/services/transport/vehicles.h"
#include "darsova/ui/components/date_field.h"
#include "darsova/ui/components/form_state.h"
#include "darsova/ui/components/service_runner.h"

namespace darsova::ui::transport {

class VehicleForm : public QDialog {
    Q_OBJECT
  public:
    VehicleForm(components::AppContext& ctx, std::optional<std::int64_t> vehicle_id = std::nullopt,
                QWidget* parent = nullptr);

    // What one press of Save sends: for a new vehicle every field as shown (texts untrimmed), for a
    // change only the fields the user changed.
    services::transport::VehicleData data() const;

    components::AppContext& ctx;
    std::optional<std::int64_t> vehicle_id;
    QLineEdit* immat = nullptr;
    QLineEdit* brand = nullptr;
    QLineEdit* model = nullptr;
    QLineEdit* kind = nullptr;
    QSpinBox* seats = nullptr;
    QComboBox* cat = nullptr;
    components::DateField* insurance = nullptr;
    components::DateField* inspection = nullptr;
    QLineEdit* notes = nullptr;
    QPushButton* save_button = nullptr;
    components::FormState state;

  public slots:
    void save();
};

}  // namespace darsova::ui::transport
