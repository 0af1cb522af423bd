#pragma once
// The expense form's fields and Save, found by name (the form keeps them to itself); a name the
// form does not carry fails the test (MissingChild).
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "darsova/ui/components/amount_field.h"
#include "darsova/ui/modules/expenses/expense_form.h"
#include "support/screens/named_child.h"

namespace darsova::testing {

struct ExpenseFormView {
    explicit ExpenseFormView(const ui::expenses::ExpenseForm& form)
        : day(child<QDateEdit>(form, "date_depense")),
          amount(child<ui::components::AmountField>(form, "montant")),
          cat(child<QComboBox>(form, "categorie")),
          mode(child<QComboBox>(form, "mode_paiement")),
          beneficiary(child<QLineEdit>(form, "beneficiaire")),
          reference(child<QLineEdit>(form, "reference")),
          description(child<QPlainTextEdit>(form, "description")),
          receipt(child<QLineEdit>(form, "justificatif")),
          save_button(child<QPushButton>(form, "save")) {}
    QDateEdit* day;
    ui::components::AmountField* amount;
    QComboBox* cat;   // data: the category's identifier
    QComboBox* mode;  // "common.none" (no data), then the modes' identifiers
    QLineEdit* beneficiary;
    QLineEdit* reference;
    QPlainTextEdit* description;
    QLineEdit* receipt;
    QPushButton* save_button;
};
inline ExpenseFormView expense_form_view(const ui::expenses::ExpenseForm& form) {
    return ExpenseFormView(form);
}

}  // namespace darsova::testing
