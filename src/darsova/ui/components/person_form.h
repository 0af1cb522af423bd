#pragma once
// The fields every person's form holds (a driver, a salaried person), as add_person_lines and
// add_person_closing build them, with the form's edit frame. A form derives from it beside QDialog
// and keeps them to itself: tests find them by their names.
#include <QString>
#include <map>

#include "darsova/ui/components/form_state.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace darsova::ui::components {

class AmountField;
class DateField;

class PersonForm {
  protected:
    // Each line is named after its key: "nom", "prenom", "cin", "telephone", "telephone2",
    // "adresse", "contact_urgence".
    std::map<QString, QLineEdit*> f;
    DateField* birth = nullptr;          // "date_naissance"
    DateField* hired = nullptr;          // "date_recrutement" (a driver), "date_debut" (staff)
    QComboBox* district = nullptr;       // "quartier"
    bool sees_pay = false;               // the salary is read, shown and sent only then
    QLabel* salary_label = nullptr;      // "salaire_label"
    AmountField* salary = nullptr;       // "salaire" (a driver), "salaire_mensuel" (staff)
    QComboBox* status = nullptr;         // "statut"
    QLineEdit* photo = nullptr;          // "photo"
    QPlainTextEdit* notes = nullptr;     // "observations"
    QPushButton* save_button = nullptr;  // "Primary" (the theme's), own name "save"
    FormState state;
};

}  // namespace darsova::ui::components
