#pragma once
// The trip dialog's widgets, found by name (the dialog keeps them to itself); a name it does not
// carry fails the test (MissingChild).
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <map>

#include "darsova/ui/components/date_field.h"
#include "darsova/ui/modules/transport/trip_dialog.h"
#include "support/screens/named_child.h"

namespace darsova::testing {

struct TripDialogView {
    explicit TripDialogView(const ui::transport::TripDialog& dialog)
        : driver(child<QComboBox>(dialog, "chauffeur_id")),
          vehicle(child<QComboBox>(dialog, "vehicule_id")),
          direction(child<QComboBox>(dialog, "sens")),
          departure(child<QTimeEdit>(dialog, "heure_depart")),
          start(child<QDateEdit>(dialog, "date_debut")),
          end(child<ui::components::DateField>(dialog, "date_fin")),
          save_button(child<QPushButton>(dialog, "trip_save")) {
        for (int d = 1; d <= 7; ++d) days[d] = child<QCheckBox>(dialog, "jour_" + QString::number(d));
    }
    QComboBox* driver;
    QComboBox* vehicle;
    QComboBox* direction;
    QTimeEdit* departure;
    std::map<int, QCheckBox*> days;  // 1 (Monday) to 7 (Sunday)
    QDateEdit* start;
    ui::components::DateField* end;
    QPushButton* save_button;
};
inline TripDialogView trip_dialog_view(const ui::transport::TripDialog& dialog) {
    return TripDialogView(dialog);
}

}  // namespace darsova::testing
