#pragma once
// The form of a transport group: the district it serves, its capacity, its own monthly fee and
// remarks. A group whose district has since been deactivated keeps that district, shown as such,
// until the user picks another. After a failed read of the group, Save stays disabled: a blank
// form saved over the group would rewrite it.
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <cstdint>
#include <optional>

#include "darsova/ui/components/form_state.h"
#include "darsova/ui/components/service_runner.h"

namespace darsova::ui::components {
class AmountField;
}

namespace darsova::ui::transport {

class GroupForm : public QDialog {
    Q_OBJECT
  public:
    // Without a group: a new one. Reads the group and the districts.
    GroupForm(components::AppContext& ctx, std::optional<std::int64_t> group_id, QWidget* parent = nullptr);

    // The group edited; after a save, the group saved (the new one's identifier).
    const std::optional<std::int64_t>& group() const { return group_id; }

  private:
    // Tests find the widgets by their names.
    components::AppContext& ctx;
    std::optional<std::int64_t> group_id;
    QComboBox* district = nullptr;           // "quartier"
    QSpinBox* capacity = nullptr;            // "capacite"
    components::AmountField* fee = nullptr;  // "tarif"
    QLineEdit* remarks = nullptr;            // "remarques"
    QPushButton* save_button = nullptr;      // "Primary" (the theme's), own name "group_save"
    components::FormState state;

    void save();
};

}  // namespace darsova::ui::transport
