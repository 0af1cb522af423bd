#pragma once
// The dialog that programmes a weekly session of a group or changes one: group, room, weekday,
// hours and validity dates, read once when it is built and saved in one write through
// save_session (update_session for a change, sent only what the user changed), which checks
// everything (permission, room, hours, dates, clashes). A stored group
// or room that the lists no longer offer (an archived group, another year's group, an inactive
// room) stays shown and is sent unchanged until the user picks another: the save then either keeps
// it or is refused with the service's reason, never stores a different one silently. It closes
// only after the commit; a refusal leaves it open with what the user entered.
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QPushButton>
#include <QTimeEdit>
#include <cstdint>
#include <optional>

#include "darsova/ui/components/form_state.h"
#include "darsova/ui/components/service_runner.h"

namespace darsova::ui::timetable {

class SessionForm : public QDialog {
    Q_OBJECT
  public:
    // session_id: the session to edit (group_id is then ignored); group_id: the group proposed
    // for a new session. A failed read is shown and leaves ready() false (do not open the form).
    SessionForm(components::AppContext& ctx, std::optional<std::int64_t> session_id,
                std::optional<std::int64_t> group_id = std::nullopt, QWidget* parent = nullptr);

    // Saves; accepts the dialog once committed.
    void save();

    // The session the form was opened on (none for a new one).
    std::optional<std::int64_t> session_id() const { return session_id_; }
    // The read succeeded: the form may be opened.
    bool ready() const { return ready_; }
    // The session stored by the save that closed the dialog.
    std::optional<std::int64_t> saved_id() const { return saved_id_; }

  private:
    components::AppContext& ctx;
    std::optional<std::int64_t> session_id_;
    QComboBox* group = nullptr;
    QComboBox* room = nullptr;
    QComboBox* day = nullptr;
    QTimeEdit* start = nullptr;
    QTimeEdit* end = nullptr;
    QDateEdit* d_from = nullptr;
    QDateEdit* d_to = nullptr;
    QPushButton* save_button = nullptr;
    components::FormState state;
    bool ready_ = false;
    std::optional<std::int64_t> saved_id_;
};

}  // namespace darsova::ui::timetable
