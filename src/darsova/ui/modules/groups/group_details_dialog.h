#pragma once
// The dialog that edits a group's room, monthly fee and remarks. It shows what is stored as it
// is: the fee field spans the whole amount column, and a stored room no longer offered (an
// inactive room) stays the group's room unless the user picks another entry.
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <cstdint>
#include <optional>

#include "darsova/database/models/pedagogy.h"
#include "darsova/ui/components/amount_field.h"
#include "darsova/ui/components/widgets.h"

namespace darsova::ui::groups {

class GroupDetailsDialog : public QDialog {
    Q_OBJECT
  public:
    GroupDetailsDialog(const models::GroupeScolaire& group, const std::vector<components::ComboItem>& rooms,
                       QWidget* parent = nullptr);

    // The room to store: the entry the user picked, else the stored room.
    std::optional<std::int64_t> chosen_room() const;
    // The remarks trimmed, none when nothing is left.
    std::optional<QString> chosen_remarks() const;

    QComboBox* room = nullptr;
    components::AmountField* fee = nullptr;
    QLineEdit* remarks = nullptr;
    QPushButton* save_button = nullptr;

  private:
    std::optional<std::int64_t> stored_room_;
    bool room_picked_ = false;
};

}  // namespace darsova::ui::groups
