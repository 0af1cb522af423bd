#pragma once
// The fields of the dialogs that create a group and edit its details, found by name (the dialogs
// keep them to themselves); a name a dialog does not carry fails the test (MissingChild).
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "darsova/ui/components/amount_field.h"
#include "darsova/ui/modules/groups/group_details_dialog.h"
#include "darsova/ui/modules/groups/group_form.h"
#include "support/screens/named_child.h"

namespace darsova::testing {

struct GroupFormView {
    explicit GroupFormView(const ui::groups::GroupForm& form)
        : teacher(child<QComboBox>(form, "enseignant")),
          capacity(child<QSpinBox>(form, "capacite")),
          fee(child<ui::components::AmountField>(form, "tarif")),
          name(child<QLabel>(form, "groups_form_name")),
          msg(child<QLabel>(form, "groups_form_msg")),
          btn_ok(child<QPushButton>(form, "groups_form_save")) {}
    QComboBox* teacher;
    QSpinBox* capacity;
    ui::components::AmountField* fee;
    QLabel* name;
    QLabel* msg;
    QPushButton* btn_ok;
};
inline GroupFormView group_form_view(const ui::groups::GroupForm& form) {
    return GroupFormView(form);
}

struct GroupDetailsView {
    explicit GroupDetailsView(const ui::groups::GroupDetailsDialog& dialog)
        : room(child<QComboBox>(dialog, "salle")),
          fee(child<ui::components::AmountField>(dialog, "tarif")),
          remarks(child<QLineEdit>(dialog, "remarques")),
          save_button(child<QPushButton>(dialog, "groups_details_save")) {}
    QComboBox* room;
    ui::components::AmountField* fee;
    QLineEdit* remarks;
    QPushButton* save_button;
};
inline GroupDetailsView group_details_view(const ui::groups::GroupDetailsDialog& dialog) {
    return GroupDetailsView(dialog);
}

}  // namespace darsova::testing
