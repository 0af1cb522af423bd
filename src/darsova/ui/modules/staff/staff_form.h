#pragma once
// The modal form in which a salaried person of one category is created or changed: identity and
// contact, birth and start dates, district, monthly salary, status, photo and notes. One press of
// Save is one write; the dialog is accepted only after the commit, with staff_id then holding the
// saved person.
//
// An edit sends only the fields the user changed, so that a field hidden or left alone keeps what
// is stored. The CIN and the salary are staff pay data: without "paie_personnel.voir" they are
// neither read, nor shown, nor sent. When the person could not be read, Save stays disabled, so an
// empty form never overwrites a record.
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cstdint>
#include <map>
#include <optional>

#include "darsova/services/staff/staff.h"
#include "darsova/ui/components/amount_field.h"
#include "darsova/ui/components/date_field.h"
#include "darsova/ui/components/person_form.h"
#include "darsova/ui/components/service_runner.h"

namespace darsova::ui::staff {

class StaffForm : public QDialog, public components::PersonForm {
    Q_OBJECT
  public:
    StaffForm(components::AppContext& ctx, const QString& categorie,
              std::optional<std::int64_t> staff_id = std::nullopt, QWidget* parent = nullptr);

    // What one press of Save sends: everything for a new person, the changed fields for an edit.
    services::staff::StaffData input() const;

    // The person saved, once Save was accepted; the person edited, before.
    std::optional<std::int64_t> saved_id() const { return staff_id; }

  public slots:
    void save();

  private:
    components::AppContext& ctx;
    const QString categorie;
    std::optional<std::int64_t> staff_id;
    QLabel* cin_label = nullptr;
};

}  // namespace darsova::ui::staff
