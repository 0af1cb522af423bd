#pragma once
// The fields of a person's form (a driver's, a salaried person's), found by name (the form keeps
// them to itself); a name the form does not carry fails the test (MissingChild). The start date
// and the salary go by each form's own names.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

#include "darsova/ui/components/amount_field.h"
#include "darsova/ui/components/date_field.h"
#include "support/screens/named_child.h"

namespace darsova::testing {

struct PersonFormView {
    PersonFormView(const QWidget& form, const char* hired_name, const char* salary_name)
        : birth(child<ui::components::DateField>(form, "date_naissance")),
          hired(child<ui::components::DateField>(form, hired_name)),
          district(child<QComboBox>(form, "quartier")),
          salary_label(child<QLabel>(form, "salaire_label")),
          salary(child<ui::components::AmountField>(form, salary_name)),
          status(child<QComboBox>(form, "statut")),
          photo(child<QLineEdit>(form, "photo")),
          notes(child<QPlainTextEdit>(form, "observations")),
          save_button(child<QPushButton>(form, "save")),
          form_(&form) {}
    // One of the identity and contact lines, by its field's name ("nom", "cin", "telephone"...).
    QLineEdit* line(const char* name) const { return child<QLineEdit>(*form_, name); }

    ui::components::DateField* birth;
    ui::components::DateField* hired;
    QComboBox* district;
    QLabel* salary_label;
    ui::components::AmountField* salary;
    QComboBox* status;
    QLineEdit* photo;
    QPlainTextEdit* notes;
    QPushButton* save_button;

  private:
    const QWidget* form_;
};

}  // namespace darsova::testing
