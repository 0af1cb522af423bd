#pragma once
// The occurrence status dialog's fields, found by name (the dialog keeps them to itself); a name
// the dialog does not carry fails the test (MissingChild).
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>

#include "darsova/ui/modules/timetable/occurrence_status_dialog.h"
#include "support/screens/named_child.h"

namespace darsova::testing {

struct OccurrenceStatusView {
    explicit OccurrenceStatusView(const ui::timetable::OccurrenceStatusDialog& dialog)
        : day(child<QDateEdit>(dialog, "date_seance")),
          status(child<QComboBox>(dialog, "statut")),
          replacement(child<QComboBox>(dialog, "remplacant")),
          reason(child<QLineEdit>(dialog, "motif")) {}
    QDateEdit* day;
    QComboBox* status;
    QComboBox* replacement;
    QLineEdit* reason;
};

}  // namespace darsova::testing
