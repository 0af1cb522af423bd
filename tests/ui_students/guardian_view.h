#pragma once
// The guardian panel's widgets, found by name (the panel keeps them to itself); a name the panel
// does not carry fails the test (MissingChild).
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

#include "darsova/ui/modules/students/guardian_box.h"
#include "support/screens/named_child.h"

namespace darsova::testing {

struct GuardianView {
    explicit GuardianView(ui::students::GuardianBox& panel)
        : box(&panel),
          kind(child<QComboBox>(panel, "guardian_kind")),
          cin(child<QLineEdit>(panel, "guardian_cin")),
          find_button(child<QPushButton>(panel, "guardian_find")),
          status(child<QLabel>(panel, "guardian_status")) {}
    // The text field of one of GuardianBox::FIELDS.
    QLineEdit* field(const char* key) const {
        return child<QLineEdit>(*box, QStringLiteral("guardian_") + QLatin1String(key));
    }
    ui::students::GuardianBox* box;
    QComboBox* kind;
    QLineEdit* cin;
    QPushButton* find_button;
    QLabel* status;
};
inline GuardianView guardian_view(ui::students::GuardianBox& panel) {
    return GuardianView(panel);
}

}  // namespace darsova::testing
