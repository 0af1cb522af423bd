#pragma once
// The licence dialog's widgets, found by name (the dialog keeps them to itself); a name the
// dialog does not carry fails the test (MissingChild).
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "darsova/ui/modules/drivers/permit_dialog.h"
#include "support/screens/named_child.h"

namespace darsova::testing {

struct PermitView {
    explicit PermitView(const ui::drivers::PermitDialog& dlg)
        : numero(child<QLineEdit>(dlg, "numero")),
          cats(child<QListWidget>(dlg, "categories")),
          recto(child<QLineEdit>(dlg, "scan_recto")),
          save_button(child<QPushButton>(dlg, "permit_save")) {}
    QLineEdit* numero;
    QListWidget* cats;
    QLineEdit* recto;
    QPushButton* save_button;
};
inline PermitView permit_view(const ui::drivers::PermitDialog& dlg) {
    return PermitView(dlg);
}

}  // namespace darsova::testing
