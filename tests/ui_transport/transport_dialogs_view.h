/*
 * Gives tests direct access to the inputs and save buttons of two dialogs, so that they can fill
 * them in and click as a user would. Each struct looks its widgets up once, when it is
 * constructed, and the function beside it returns the struct by value. The pointers are not owned
 * and are good only while the dialog exists, so the dialog is built first and has to outlive its
 * view.
 */
#pragma once
// The enrolment and assignment dialogs' widgets, found by name (the dialogs keep them to
// themselves); a name they do not carry fails the test (MissingChild).
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "darsova/ui/modules/transport/assignment_dialog.h"
#include "darsova/ui/modules/transport/enrolment_dialog.h"
#include "support/screens/named_child.h"

namespace darsova::testing {

struct EnrollDialogView {
    explicit EnrollDialogView(const ui::transport::EnrollDialog& dialog)
        : search(child<QLineEdit>(dialog, "search")),
          student(child<QComboBox>(dialog, "student")),
          group(child<QComboBox>(dialog, "group")),
          info(child<QLabel>(dialog, "enrolment_info")),
          trip(child<QComboBox>(dialog, "trip")),
          point(child<QComboBox>(dialog, "point")),
          save_button(child<QPushButton>(dialog, "enrolment_save")) {}
    QLineEdit* search;
    QComboBox* student;
    QComboBox* group;
    QLabel* info;
    QComboBox* trip;
    QComboBox* point;
    QPushButton* save_button;
};
// The dialog is taken as const, yet the pointers are not, so tests can still change its widgets.
inline EnrollDialogView enroll_dialog_view(const ui::transport::EnrollDialog& dialog) {
    return EnrollDialogView(dialog);
}

struct AssignDialogView {
    explicit AssignDialogView(const ui::transport::AssignDialog& dialog)
        : driver(child<QComboBox>(dialog, "driver")),
          vehicle(child<QComboBox>(dialog, "vehicle")),
          save_button(child<QPushButton>(dialog, "assignment_save")) {}
    QComboBox* driver;
    QComboBox* vehicle;
    QPushButton* save_button;
};
inline AssignDialogView assign_dialog_view(const ui::transport::AssignDialog& dialog) {
    return AssignDialogView(dialog);
}

}  // namespace darsova::testing
