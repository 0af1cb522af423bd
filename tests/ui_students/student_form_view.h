/*
 * Resolves the widgets of a StudentForm once, when the view is built, and hands them to a test as
 * plain pointers. The guardian panel is wrapped in a GuardianView of its own, so a test reaches it
 * through the same object. The view owns none of the widgets and must not be used after the form
 * is destroyed.
 */
#pragma once
// The student form's widgets, found by name (the form keeps them to itself), its guardian tab's
// panel among them; a name the form does not carry fails the test (MissingChild).
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include "darsova/ui/components/date_field.h"
#include "darsova/ui/modules/students/guardian_box.h"
#include "darsova/ui/modules/students/student_form.h"
#include "guardian_view.h"
#include "support/screens/named_child.h"

namespace darsova::testing {

struct StudentFormView {
    // Members are initialised in the order they are declared, not in the order of this list, so
    // keep the two in step when adding a widget. Each string must equal the object name set in the
    // form.
    explicit StudentFormView(const ui::students::StudentForm& form)
        : tabs(child<QTabWidget>(form, "tabs")),
          nom(child<QLineEdit>(form, "nom")),
          prenom(child<QLineEdit>(form, "prenom")),
          sexe(child<QComboBox>(form, "sexe")),
          naissance(child<ui::components::DateField>(form, "naissance")),
          telephone(child<QLineEdit>(form, "telephone")),
          adresse(child<QLineEdit>(form, "adresse")),
          transport_label(child<QLabel>(form, "transport_label")),
          transport(child<QComboBox>(form, "transport")),
          quartier_label(child<QLabel>(form, "quartier_label")),
          quartier(child<QComboBox>(form, "quartier")),
          maladie(child<QCheckBox>(form, "maladie")),
          note_sante(child<QLineEdit>(form, "note_sante")),
          etab(child<QLineEdit>(form, "etab")),
          photo(child<QLineEdit>(form, "photo")),
          browse(child<QPushButton>(form, "photo_browse")),
          info(child<QPlainTextEdit>(form, "info")),
          guardian(*child<ui::students::GuardianBox>(form, "guardian")),
          save_button(child<QPushButton>(form, "student_form_save")) {}
    QTabWidget* tabs;
    QLineEdit* nom;
    QLineEdit* prenom;
    QComboBox* sexe;
    ui::components::DateField* naissance;
    QLineEdit* telephone;
    QLineEdit* adresse;
    QLabel* transport_label;
    QComboBox* transport;
    QLabel* quartier_label;
    QComboBox* quartier;
    QCheckBox* maladie;
    QLineEdit* note_sante;
    QLineEdit* etab;
    QLineEdit* photo;
    QPushButton* browse;
    QPlainTextEdit* info;
    // Held by value, unlike the other members: the panel is looked up in the form and dereferenced
    // at once, and GuardianView then finds its own widgets inside that panel.
    GuardianView guardian;
    QPushButton* save_button;
};
// Returning by value copies pointers only, so each copy acts on the same form. A const view still
// lets a test type into the fields or click the buttons.
inline StudentFormView student_form_view(const ui::students::StudentForm& form) {
    return StudentFormView(form);
}

}  // namespace darsova::testing
