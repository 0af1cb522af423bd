#pragma once
// The session form's fields, found by name (the form keeps them to itself); a name the form does
// not carry fails the test (MissingChild).
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTimeEdit>

#include "darsova/ui/modules/timetable/session_form.h"
#include "support/screens/named_child.h"

namespace darsova::testing {

struct SessionFormView {
    explicit SessionFormView(const ui::timetable::SessionForm& form)
        : group(child<QComboBox>(form, "groupe")),
          room(child<QComboBox>(form, "salle")),
          day(child<QComboBox>(form, "jour")),
          start(child<QTimeEdit>(form, "heure_debut")),
          end(child<QTimeEdit>(form, "heure_fin")),
          d_from(child<QDateEdit>(form, "date_debut")),
          d_to(child<QDateEdit>(form, "date_fin")),
          save_button(child<QPushButton>(form, "session_save")) {}
    QComboBox* group;
    QComboBox* room;
    QComboBox* day;
    QTimeEdit* start;
    QTimeEdit* end;
    QDateEdit* d_from;
    QDateEdit* d_to;
    QPushButton* save_button;
};

}  // namespace darsova::testing
