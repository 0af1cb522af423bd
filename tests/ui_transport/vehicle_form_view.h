/*
 * Lets a test type into the vehicle form, pick a category, set dates and save without the form
 * exposing its widgets. The lookups all run in the constructor, so the view needs a fully built
 * form and must not be used after the form is gone.
 */
#pragma once
// The vehicle form's widgets, found by name (the form keeps them to itself); a name it does not
// carry fails the test (MissingChild).
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "darsova/ui/components/date_field.h"
#include "darsova/ui/modules/transport/vehicle_form.h"
#include "support/screens/named_child.h"

namespace darsova::testing {

struct VehicleFormView {
    // Apart from the save button, the object names are those of the ts::VehicleData fields; a
    // widget renamed in the form has to be renamed here as well.
    explicit VehicleFormView(const ui::transport::VehicleForm& form)
        : immat(child<QLineEdit>(form, "immatriculation")),
          brand(child<QLineEdit>(form, "marque")),
          model(child<QLineEdit>(form, "modele")),
          kind(child<QLineEdit>(form, "type_vehicule")),
          seats(child<QSpinBox>(form, "places_autorisees")),
          cat(child<QComboBox>(form, "categorie_permis_id")),
          insurance(child<ui::components::DateField>(form, "date_assurance")),
          inspection(child<ui::components::DateField>(form, "date_visite_technique")),
          notes(child<QLineEdit>(form, "observations")),
          save_button(child<QPushButton>(form, "vehicle_save")) {}
    QLineEdit* immat;
    QLineEdit* brand;
    QLineEdit* model;
    QLineEdit* kind;
    QSpinBox* seats;
    // The data of the current entry is the category id, or invalid for no category.
    QComboBox* cat;
    ui::components::DateField* insurance;
    ui::components::DateField* inspection;
    QLineEdit* notes;
    QPushButton* save_button;
};
inline VehicleFormView vehicle_form_view(const ui::transport::VehicleForm& form) {
    return VehicleFormView(form);
}

}  // namespace darsova::testing
