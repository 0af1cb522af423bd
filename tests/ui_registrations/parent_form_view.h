#pragma once
// The parent form's widgets, found by name (the form keeps them to itself); a name the form does
// not carry fails the test (MissingChild).
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>

#include "darsova/ui/modules/parents/parent_form.h"
#include "support/screens/named_child.h"

namespace darsova::testing {

struct ParentFormView {
    explicit ParentFormView(const ui::parents::ParentForm& dialog)
        : form(&dialog),
          info(child<QPlainTextEdit>(dialog, "informations")),
          save_button(child<QPushButton>(dialog, "parent_form_save")) {}
    // The one-line field of a column ("nom", "cin", "telephone2", ...).
    QLineEdit* field(const QString& column) const { return child<QLineEdit>(*form, column); }
    const ui::parents::ParentForm* form;
    QPlainTextEdit* info;
    QPushButton* save_button;
};
inline ParentFormView parent_form_view(const ui::parents::ParentForm& form) {
    return ParentFormView(form);
}

}  // namespace darsova::testing
