#pragma once
// The identity and contact lines a person's form opens with, and the rows it closes with (a driver,
// a salaried person).
#include <QString>
#include <map>
#include <vector>

#include "darsova/ui/components/widgets.h"

class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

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

// The rows that close a person's form, after its own.
struct PersonClosing {
    QComboBox* status;      // "statut"
    QLineEdit* photo;       // "photo", chosen through a chooser (parented to `dialog`)
    QPlainTextEdit* notes;  // "observations"
};
// Adds the status among `statuses` (showing `current`), the photo and the notes.
PersonClosing add_person_closing(QWidget* dialog, QFormLayout* form, const std::vector<ComboItem>& statuses,
                                 const QString& current, const QString& photo, const QString& notes);

}  // namespace darsova::ui::components
