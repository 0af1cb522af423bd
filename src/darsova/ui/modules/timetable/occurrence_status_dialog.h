#pragma once
// The dialog that records what happened to a weekly session on one date: held, held by a
// replacement teacher, or cancelled with a reason. The occurrence of that date is found (created
// when missing) and its status set in one write; every rule is the services'. It always opens on
// today and "held", whatever the occurrence already holds.
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <cstdint>

#include "darsova/ui/components/form_state.h"
#include "darsova/ui/components/service_runner.h"

namespace darsova::ui::timetable {

class OccurrenceStatusDialog : public QDialog {
    Q_OBJECT
  public:
    OccurrenceStatusDialog(components::AppContext& ctx, std::int64_t session_id, QWidget* parent = nullptr);

    // Enables the replacement list for "REMPLACEE" and the reason for "ANNULEE" only; a disabled
    // field keeps its value.
    void changed();
    // Sets the status of the date's occurrence; accepts once committed.
    void save();

  private:
    components::AppContext& ctx;
    std::int64_t session_id = 0;
    QDateEdit* day = nullptr;
    QComboBox* status = nullptr;
    QComboBox* replacement = nullptr;
    QLineEdit* reason = nullptr;
    QPushButton* save_button = nullptr;
    components::FormState state;
};

}  // namespace darsova::ui::timetable
