#pragma once
// The evaluation dialog's fields, found by name (the dialog keeps them to itself); a name the
// dialog does not carry fails the test (MissingChild).
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>

#include "darsova/ui/modules/assessments/evaluation_dialog.h"
#include "support/screens/named_child.h"

namespace darsova::testing {

struct EvaluationView {
    explicit EvaluationView(const ui::assessments::EvaluationDialog& dialog)
        : group(child<QComboBox>(dialog, "groupe")),
          title(child<QLineEdit>(dialog, "titre")),
          day(child<QDateEdit>(dialog, "date_evaluation")),
          max(child<QDoubleSpinBox>(dialog, "note_maximale")),
          coef(child<QDoubleSpinBox>(dialog, "coefficient")),
          save_button(child<QPushButton>(dialog, "evaluation_save")) {}
    QComboBox* group;
    QLineEdit* title;
    QDateEdit* day;
    QDoubleSpinBox* max;
    QDoubleSpinBox* coef;
    QPushButton* save_button;
};
inline EvaluationView evaluation_view(const ui::assessments::EvaluationDialog& dialog) {
    return EvaluationView(dialog);
}

}  // namespace darsova::testing
