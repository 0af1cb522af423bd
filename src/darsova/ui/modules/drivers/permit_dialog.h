#pragma once
// The modal dialog in which one driving licence of a driver is recorded or corrected: number,
// categories, issue and expiry dates, authority, verification date, front and back scans, notes.
// The stored scans are not shown; a side is replaced only when a new file is chosen for it. A
// category of the licence deactivated since is listed, ticked and marked as no longer offered, so
// that the licence keeps it unless the user unticks it. Every rule is the service's; the dialog is
// accepted only after the licence was saved.
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <cstdint>
#include <optional>

#include "darsova/services/drivers/permits.h"
#include "darsova/ui/components/date_field.h"
#include "darsova/ui/components/form_state.h"
#include "darsova/ui/components/service_runner.h"

namespace darsova::ui::drivers {

class PermitDialog : public QDialog {
    Q_OBJECT
  public:
    // A failed read ends the construction (QueryFailed, already shown): the dialog never opens.
    PermitDialog(components::AppContext& ctx, std::int64_t driver_id,
                 std::optional<std::int64_t> permit_id = std::nullopt, QWidget* parent = nullptr);

    // What Save sends: the ticked categories in list order (ascending code), dates blank as none,
    // trimmed authority and notes, a scan only when one was chosen.
    services::drivers::PermitData data() const;

  public slots:
    void save();

  private:
    components::AppContext& ctx;
    std::int64_t driver_id;
    std::optional<std::int64_t> permit_id;
    QLineEdit* numero = nullptr;
    QListWidget* cats = nullptr;
    components::DateField* issued = nullptr;
    components::DateField* expires = nullptr;
    QLineEdit* authority = nullptr;
    components::DateField* verified = nullptr;
    QLineEdit* recto = nullptr;
    QLineEdit* verso = nullptr;
    QLineEdit* notes = nullptr;
    QPushButton* save_button = nullptr;
    components::FormState state;
};

}  // namespace darsova::ui::drivers
