#pragma once
// The identity and contact lines a person's form opens with (a driver, a salaried person).
#include <QString>
#include <map>

class QFormLayout;
class QLabel;
class QLineEdit;

namespace darsova::ui::components {

// What the lines show: the stored texts, or blanks for a new person.
struct PersonLines {
    QString nom, prenom, cin, telephone, telephone2, adresse, contact_urgence;
};

// Adds to `form`, in order: the last and first names, the CIN and the phone (required), the second
// phone, the address and the emergency contact. Each line is named after its field and kept in
// `fields` under that name. Returns the CIN's label (named "cin_label"), for a form that hides the
// CIN.
QLabel* add_person_lines(QFormLayout* form, std::map<QString, QLineEdit*>& fields, const PersonLines& shown);

}  // namespace darsova::ui::components
