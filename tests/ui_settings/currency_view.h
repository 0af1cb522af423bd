#pragma once
// The currency tab's widgets, found by name (the tab keeps them to itself); a name it does not
// carry fails the test (MissingChild).
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "darsova/ui/modules/settings/currency_tab.h"
#include "support/screens/named_child.h"

namespace darsova::testing {

struct CurrencyView {
    explicit CurrencyView(const ui::settings::CurrencyTab& tab)
        : combo(child<QComboBox>(tab, "currency_choice")),
          locked(child<QLabel>(tab, "currency_locked")),
          btn_cancel(child<QPushButton>(tab, "currency_cancel")),
          btn_save(child<QPushButton>(tab, "currency_save")) {}
    QComboBox* combo;
    QLabel* locked;
    QPushButton* btn_cancel;
    QPushButton* btn_save;
};
inline CurrencyView currency_view(const ui::settings::CurrencyTab& tab) {
    return CurrencyView(tab);
}

}  // namespace darsova::testing
