#pragma once
// The currency tab of the settings page: the centre's display currency, chosen among the registry's
// for as long as it is not locked (fixed once, or money already recorded). Changing it converts no
// amount, which is why a save locks it.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/page.h"

namespace darsova::ui::settings {

class CurrencyTab : public QWidget, public Page {
    Q_OBJECT
  public:
    // Builds the controls; reads nothing until refresh().
    explicit CurrencyTab(components::AppContext& ctx, QWidget* parent = nullptr);

    // reset().
    void refresh() override;

  public slots:
    // Shows the saved currency, giving up the selection, and the lock.
    void reset();
    void save();

  private:
    void preview();
    // Tests find the widgets by their names.
    components::AppContext& ctx;
    QComboBox* combo = nullptr;         // "currency_choice", data: the currency code
    QLabel* locked = nullptr;           // "Muted" (the theme's), own name "currency_locked"
    QPushButton* btn_cancel = nullptr;  // "currency_cancel"
    QPushButton* btn_save = nullptr;    // "Primary" (the theme's), own name "currency_save"
    bool can_ = false;                  // "parametres.gerer" held and the currency not locked
};

}  // namespace darsova::ui::settings
