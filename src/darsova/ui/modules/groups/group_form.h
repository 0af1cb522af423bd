#pragma once
// The dialog that creates a teaching group: year, level, subject, teacher, room, capacity, monthly
// fee and remarks, with a preview of the name the service will give it (the next free letter of
// that year, level and subject). The dialog is accepted only once the group is committed.
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <cstdint>
#include <optional>

#include "darsova/ui/components/amount_field.h"
#include "darsova/ui/components/form_state.h"
#include "darsova/ui/components/service_runner.h"

namespace darsova::ui::groups {

class GroupForm : public QDialog {
    Q_OBJECT
  public:
    explicit GroupForm(components::AppContext& ctx, QWidget* parent = nullptr);

    // False when the lists could not be read: the caller does not open the dialog.
    bool ready() const { return ready_; }
    // The created group, once saved.
    std::optional<std::int64_t> group_id() const { return group_id_; }

  private:
    components::AppContext& ctx;
    std::optional<std::int64_t> group_id_;
    QComboBox* year = nullptr;
    QComboBox* level = nullptr;
    QComboBox* subject = nullptr;
    QComboBox* teacher = nullptr;
    QComboBox* room = nullptr;
    QSpinBox* capacity = nullptr;
    components::AmountField* fee = nullptr;
    QLineEdit* remarks = nullptr;
    QLabel* name = nullptr;
    QLabel* msg = nullptr;
    QPushButton* btn_ok = nullptr;
    components::FormState state;
    bool ready_ = false;

    void level_changed();
    void subject_changed();
    void update_name();
    void save();
};

}  // namespace darsova::ui::groups
