#pragma once
// The payments tab of the settings page: the prefix of the receipt numbers, with the form of the
// year's first number as an example, and the payment modes in the generic reference editor (no
// deletion: a mode is withdrawn by clearing its active box).
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "darsova/ui/components/form_state.h"
#include "darsova/ui/components/ref_tab.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/page.h"

namespace darsova::ui::settings {

class PaymentsTab : public QWidget, public Page {
    Q_OBJECT
  public:
    // Builds the controls; reads nothing until refresh().
    explicit PaymentsTab(components::AppContext& ctx, QWidget* parent = nullptr);

    // The stored prefix (replacing what was typed), its example and the list of modes.
    void refresh() override;

  public slots:
    void save_prefix();

  private:
    // Tests find the widgets by their names.
    components::AppContext& ctx;
    QLineEdit* prefix = nullptr;          // "payments_prefix"
    QPushButton* btn_prefix = nullptr;    // "payments_prefix_save"
    QLabel* example = nullptr;            // "Muted" (the theme's), own name "payments_example"
    components::RefTab* modes = nullptr;  // "payments_modes"
    components::FormState prefix_state_;  // the prefix as last read
};

}  // namespace darsova::ui::settings
