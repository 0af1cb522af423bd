#pragma once
// The dialog that edits a group's room, monthly fee and remarks. It shows what is stored as it
// is (the fee field spans the whole amount column) and sends only what the user changed, so a
// stored room no longer offered (an inactive room) stays the group's room unless the user picks
// another entry. It writes itself and closes only after the commit: a refusal leaves it open with
// what the user typed.
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <cstdint>
#include <vector>

#include "darsova/database/models/pedagogy.h"
#include "darsova/ui/components/amount_field.h"
#include "darsova/ui/components/form_state.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/components/widgets.h"

namespace darsova::ui::groups {

class GroupDetailsDialog : public QDialog {
    Q_OBJECT
  public:
    GroupDetailsDialog(components::AppContext& ctx, const models::GroupeScolaire& group,
                       const std::vector<components::ComboItem>& rooms, QWidget* parent = nullptr);

    // Writes what changed; accepts the dialog once it is committed.
    void save();

  private:
    components::AppContext& ctx;
    QComboBox* room = nullptr;
    components::AmountField* fee = nullptr;
    QLineEdit* remarks = nullptr;
    QPushButton* save_button = nullptr;

    std::int64_t group_id_ = 0;
    components::FormState state_;
};

}  // namespace darsova::ui::groups
