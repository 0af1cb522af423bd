#pragma once
// The settings payments tab's widgets, found by name (the tab keeps them to itself); a name it
// does not carry fails the test (MissingChild).
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "darsova/ui/components/ref_tab.h"
#include "darsova/ui/modules/settings/payments_tab.h"
#include "support/screens/named_child.h"

namespace darsova::testing {

struct PaymentModesView {
    explicit PaymentModesView(const ui::settings::PaymentsTab& tab)
        : prefix(child<QLineEdit>(tab, "payments_prefix")),
          btn_prefix(child<QPushButton>(tab, "payments_prefix_save")),
          example(child<QLabel>(tab, "payments_example")),
          modes(child<ui::components::RefTab>(tab, "payments_modes")) {}
    QLineEdit* prefix;
    QPushButton* btn_prefix;
    QLabel* example;
    ui::components::RefTab* modes;
};
inline PaymentModesView payment_modes_view(const ui::settings::PaymentsTab& tab) {
    return PaymentModesView(tab);
}

}  // namespace darsova::testing
