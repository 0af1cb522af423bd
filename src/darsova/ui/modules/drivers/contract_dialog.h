#pragma once
// The dialog that records a new contract of a driver, or an amendment of one of the driver's
// contracts (the parent's identifier is all that differs). It only creates; every rule but the
// required start date is the service's, and it is accepted only after the row was saved.
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <cstdint>
#include <optional>

#include "darsova/services/drivers/contracts.h"
#include "darsova/ui/components/date_field.h"
#include "darsova/ui/components/form_state.h"
#include "darsova/ui/components/service_runner.h"

namespace darsova::ui::drivers {

// "CDI", "CDD", "AUTRE" as shown.
QString contract_kind_text(const QString& code);

class ContractDialog : public QDialog {
    Q_OBJECT
  public:
    ContractDialog(components::AppContext& ctx, std::int64_t driver_id,
                   std::optional<std::int64_t> parent_contract = std::nullopt, QWidget* parent = nullptr);

    // What Save sends (the start date is checked before).
    services::drivers::ContractData data() const;

  public slots:
    void save();

  private:
    // The fields carry the names of the columns they fill ("type_contrat", "date_debut"...).
    components::AppContext& ctx;
    std::int64_t driver_id;
    std::optional<std::int64_t> parent_contract;
    QComboBox* kind = nullptr;
    QLineEdit* ref = nullptr;
    components::DateField* signed_on = nullptr;
    components::DateField* start = nullptr;
    components::DateField* end = nullptr;
    QLineEdit* scan = nullptr;
    QLineEdit* notes = nullptr;
    QPushButton* save_button = nullptr;
    components::FormState state;
};

}  // namespace darsova::ui::drivers
