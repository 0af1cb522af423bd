#pragma once
// The registration wizard's widgets, found by name (the wizard keeps them to itself); a name the
// wizard does not carry fails the test (MissingChild). Every one of them lives as long as the
// wizard (the groups step rebuilds what is inside its host, not the host).
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>

#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/date_field.h"
#include "darsova/ui/modules/students/registration_wizard.h"
#include "support/screens/named_child.h"

namespace darsova::testing {

struct WizardView {
    explicit WizardView(const ui::students::RegistrationWizard& w)
        : step_lbl(child<QLabel>(w, "wizard_step")),
          stack(child<QStackedWidget>(w, "wizard_steps")),
          btn_cancel(child<QPushButton>(w, "wizard_cancel")),
          btn_prev(child<QPushButton>(w, "wizard_previous")),
          btn_next(child<QPushButton>(w, "wizard_next")),
          s_search(child<QLineEdit>(w, "wizard_search")),
          s_new(child<QPushButton>(w, "wizard_new_student")),
          s_table(child<ui::components::DataTable>(w, "wizard_students")),
          who(child<QLabel>(w, "wizard_student")),
          year(child<QComboBox>(w, "annee")),
          level(child<QComboBox>(w, "niveau")),
          start(child<ui::components::DateField>(w, "date_debut")),
          year_msg(child<QLabel>(w, "wizard_year_message")),
          subjects(child<QListWidget>(w, "matieres")),
          groups_host(child<QWidget>(w, "wizard_groups")),
          recap_head(child<QLabel>(w, "wizard_recap_head")),
          recap(child<ui::components::DataTable>(w, "wizard_recap")),
          recap_total(child<QLabel>(w, "wizard_recap_total")) {}
    QLabel* step_lbl;
    QStackedWidget* stack;
    QPushButton* btn_cancel;
    QPushButton* btn_prev;
    QPushButton* btn_next;
    QLineEdit* s_search;
    QPushButton* s_new;
    ui::components::DataTable* s_table;
    QLabel* who;
    QComboBox* year;
    QComboBox* level;
    ui::components::DateField* start;
    QLabel* year_msg;
    QListWidget* subjects;
    QWidget* groups_host;
    QLabel* recap_head;
    ui::components::DataTable* recap;
    QLabel* recap_total;
};
inline WizardView wizard_view(const ui::students::RegistrationWizard& w) {
    return WizardView(w);
}

}  // namespace darsova::testing
