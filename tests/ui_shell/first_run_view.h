#pragma once
// The first-run wizard's fields and button, found by name (the dialog keeps them to itself); a
// name it does not carry fails the test (MissingChild).
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "darsova/ui/first_run_dialog.h"
#include "support/screens/named_child.h"

namespace darsova::testing {

struct FirstRunView {
    explicit FirstRunView(const ui::FirstRunDialog& dialog)
        : centre(child<QLineEdit>(dialog, "setup_centre")),
          full_name(child<QLineEdit>(dialog, "setup_full_name")),
          username(child<QLineEdit>(dialog, "setup_username")),
          pw1(child<QLineEdit>(dialog, "setup_password")),
          pw2(child<QLineEdit>(dialog, "setup_password_confirm")),
          lang(child<QComboBox>(dialog, "setup_language")),
          currency(child<QComboBox>(dialog, "setup_currency")),
          create_button(child<QPushButton>(dialog, "setup_create")) {}
    QLineEdit* centre;
    QLineEdit* full_name;
    QLineEdit* username;
    QLineEdit* pw1;
    QLineEdit* pw2;
    QComboBox* lang;
    QComboBox* currency;
    QPushButton* create_button;
};
inline FirstRunView first_run_view(const ui::FirstRunDialog& dialog) {
    return FirstRunView(dialog);
}

}  // namespace darsova::testing
