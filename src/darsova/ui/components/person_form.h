#pragma once
// The fields every person's form holds (a driver, a salaried person), as add_person_lines and
// add_person_closing build them, with the form's edit frame. A form derives from it beside QDialog.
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

struct PersonForm {
    // "nom", "prenom", "cin", "telephone", "telephone2", "adresse", "contact_urgence".
    std::map<QString, QLineEdit*> f;
    DateField* birth = nullptr;
    DateField* hired = nullptr;
    QComboBox* district = nullptr;
    bool sees_pay = false;  // the salary is read, shown and sent only then
    QLabel* salary_label = nullptr;
    AmountField* salary = nullptr;
    QComboBox* status = nullptr;
    QLineEdit* photo = nullptr;
    QPlainTextEdit* notes = nullptr;
    QPushButton* save_button = nullptr;
    FormState state;
};

}  // namespace darsova::ui::components
