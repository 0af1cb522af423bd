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

    // The vehicle edited; after a save, the vehicle saved (the new one's identifier).
    const std::optional<std::int64_t>& vehicle() const { return vehicle_id; }

  public slots:
    void save();

  private:
    // Tests find the widgets by their names.
    components::AppContext& ctx;
    std::optional<std::int64_t> vehicle_id;
    QLineEdit* immat = nullptr;                   // "immatriculation"
    QLineEdit* brand = nullptr;                   // "marque"
    QLineEdit* model = nullptr;                   // "modele"
    QLineEdit* kind = nullptr;                    // "type_vehicule"
    QSpinBox* seats = nullptr;                    // "places_autorisees"
    QComboBox* cat = nullptr;                     // "categorie_permis_id"
    components::DateField* insurance = nullptr;   // "date_assurance"
    components::DateField* inspection = nullptr;  // "date_visite_technique"
    QLineEdit* notes = nullptr;                   // "observations"
    QPushButton* save_button = nullptr;           // "Primary" (the theme's), own name "vehicle_save"
    components::FormState state;
};

}  // namespace darsova::ui::transport
