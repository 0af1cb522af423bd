/*
 * Looks up a teacher form's widgets once, at construction, and keeps them as plain pointers that
 * tests read and drive directly. The six single-line text fields go into a map reached through
 * f(), the others into members of their own. The form still owns the widgets, so a view must not
 * be used after its form is gone.
 */
#pragma once
// The teacher form's fields, found by name (the form keeps them to itself); a name the form does
// not carry fails the test (MissingChild).
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <map>

#include "darsova/ui/components/amount_field.h"
#include "darsova/ui/modules/teachers/teacher_form.h"
#include "support/screens/named_child.h"

namespace darsova::testing {

struct TeacherFormView {
    // The quoted names are the widgets' object names and can differ from the members: "statut"
    // fills status and "disponibilites" fills dispo.
    explicit TeacherFormView(const ui::teachers::TeacherForm& form)
        : cin_label(child<QLabel>(form, "cin_label")),
          date_debut(child<QDateEdit>(form, "date_debut")),
          status(child<QComboBox>(form, "statut")),
          dispo(child<QPlainTextEdit>(form, "disponibilites")),
          info(child<QPlainTextEdit>(form, "informations")),
          preview(child<QLabel>(form, "teacher_preview")),
          pay_mode(child<QComboBox>(form, "pay_mode")),
          pay_value(child<ui::components::AmountField>(form, "pay_value")),
          pay_value_label(child<QLabel>(form, "pay_value_label")),
          pay_start(child<QDateEdit>(form, "pay_start")),
          subjects(child<QListWidget>(form, "subjects")),
          levels(child<QListWidget>(form, "levels")),
          save_button(child<QPushButton>(form, "teacher_save")) {
        // The object name is also the map key, so f("cin") returns the child named "cin".
        for (const char* name : {"nom", "prenom", "cin", "telephone", "adresse", "specialite"})
            lines[QString::fromLatin1(name)] = child<QLineEdit>(form, name);
    }
    // The text field of each column: "nom", "prenom", "cin", "telephone", "adresse", "specialite".
    QLineEdit* f(const char* column) const { return lines.at(QString::fromLatin1(column)); }

    std::map<QString, QLineEdit*> lines;
    QLabel* cin_label;
    QDateEdit* date_debut;
    QComboBox* status;
    QPlainTextEdit* dispo;
    QPlainTextEdit* info;
    QLabel* preview;
    QComboBox* pay_mode;
    ui::components::AmountField* pay_value;
    QLabel* pay_value_label;
    QDateEdit* pay_start;
    QListWidget* subjects;
    QListWidget* levels;
    QPushButton* save_button;
};

}  // namespace darsova::testing
