#pragma once
// Gives a transport group its driver and vehicle from an effective date. The active drivers and
// vehicles are offered after an entry for none; the group's current driver or vehicle stays
// selected even when it is no longer offered (suspended, in maintenance), shown as unavailable,
// so that saving unchanged never removes it. The service checks the licence, the vehicle's status
// and seats; a refusal leaves the dialog open.
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QPushButton>
#include <cstdint>

#include "darsova/ui/components/form_state.h"
#include "darsova/ui/components/service_runner.h"

namespace darsova::ui::transport {

class AssignDialog : public QDialog {
    Q_OBJECT
  public:
    AssignDialog(components::AppContext& ctx, std::int64_t group_id, QWidget* parent = nullptr);

    // False when the group and the lists could not be read (shown): the dialog is not run.
    bool ready() const { return ready_; }

  private:
    // Tests find the widgets by their names.
    components::AppContext& ctx;
    std::int64_t group_id = 0;
    QComboBox* driver = nullptr;         // "driver"
    QComboBox* vehicle = nullptr;        // "vehicle"
    QDateEdit* effective = nullptr;      // "effective"
    QPushButton* save_button = nullptr;  // "Primary" (the theme's), own name "assignment_save"
    components::FormState state;

    void save();

    bool ready_ = false;
};

}  // namespace darsova::ui::transport
