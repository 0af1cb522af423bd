#pragma once
// The modal dialog that plans a trip on a circuit: driver, vehicle, direction, departure time,
// week days and validity dates. It opens on the group's own driver and vehicle when they are
// offered, "ALLER", 07:30, Monday to Saturday, from today without end. One press of Save creates
// the trip (the service checks the driver's licence for the vehicle, the dates and the days); the
// dialog is accepted only after the commit, with trip_id then holding the new trip.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QPushButton>
#include <QTimeEdit>
#include <cstdint>
#include <map>
#include <optional>

#include "darsova/ui/components/date_field.h"
#include "darsova/ui/components/form_state.h"
#include "darsova/ui/components/service_runner.h"

namespace darsova::ui::transport {

class TripDialog : public QDialog {
    Q_OBJECT
  public:
    TripDialog(components::AppContext& ctx, std::int64_t circuit_id, QWidget* parent = nullptr);

    // False when the dialog's read failed (shown): there is nothing to plan the trip from.
    bool loaded() const { return loaded_; }
    // The ticked days, ascending, joined by ","; empty when none is ticked.
    QString days_text() const;

    // After a save, the trip saved.
    const std::optional<std::int64_t>& trip() const { return trip_id; }

  public slots:
    void save();

  private:
    // Tests find the widgets by their names.
    components::AppContext& ctx;
    std::int64_t circuit_id = 0;
    std::optional<std::int64_t> trip_id;
    QComboBox* driver = nullptr;           // "chauffeur_id"
    QComboBox* vehicle = nullptr;          // "vehicule_id"
    QComboBox* direction = nullptr;        // "sens"
    QTimeEdit* departure = nullptr;        // "heure_depart"
    std::map<int, QCheckBox*> days;        // 1 (Monday) to 7 (Sunday), "jour_1" to "jour_7"
    QDateEdit* start = nullptr;            // "date_debut"
    components::DateField* end = nullptr;  // "date_fin"
    QPushButton* save_button = nullptr;    // "Primary" (the theme's), own name "trip_save"
    components::FormState state;

    bool loaded_ = false;
};

}  // namespace darsova::ui::transport
