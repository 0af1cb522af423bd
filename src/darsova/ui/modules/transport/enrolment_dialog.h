#pragma once
// Registers one student for school transport: a live search picks the student, the open groups
// are proposed with his district's first and their occupancy, then the trip (both ways or one
// way), the pick-up point on the group's circuits, the school year, the start date and, when
// allowed, a fee of its own or an exception with its reason. The service checks everything; a
// refusal leaves the dialog open with what was entered.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cstdint>
#include <optional>

#include "darsova/ui/components/form_state.h"
#include "darsova/ui/components/service_runner.h"

namespace darsova::ui::components {
class AmountField;
}

namespace darsova::ui::transport {

class EnrollDialog : public QDialog {
    Q_OBJECT
  public:
    // `group_id`: the group selected in the groups tab, proposed first; none for no preset.
    EnrollDialog(components::AppContext& ctx, std::optional<std::int64_t> group_id,
                 QWidget* parent = nullptr);

    // False when the proposals could not be read while opening (shown): the dialog is not run.
    bool ready() const { return ready_; }

    // The students matching the search; the one selected stays when still found.
    void fill_students();
    // The groups proposed to the selected student and his district. The group the user picked stays
    // selected while it is proposed; until he picks one, the preset group (else his district's).
    void fill_groups();
    // The pick-up points of the selected group's circuits.
    void fill_points();

  private:
    // Tests and benchmarks find the widgets by their names.
    components::AppContext& ctx;
    std::optional<std::int64_t> preset_group;
    QLineEdit* search = nullptr;             // "search"
    QComboBox* student = nullptr;            // "student"
    QComboBox* group = nullptr;              // "group"
    QLabel* info = nullptr;                  // "Info" (the theme's), own name "enrolment_info"
    QComboBox* trip = nullptr;               // "trip"
    QComboBox* point = nullptr;              // "point"
    QComboBox* year = nullptr;               // "year"
    QDateEdit* start = nullptr;              // "start"
    QCheckBox* custom = nullptr;             // "custom"
    components::AmountField* fee = nullptr;  // "fee"
    QCheckBox* exception = nullptr;          // "exception"
    QLineEdit* reason = nullptr;             // "reason"
    QPushButton* save_button = nullptr;      // "Primary" (the theme's), own name "enrolment_save"
    components::FormState state;

    void save();

    bool ready_ = true;
    bool group_picked_ = false;
};

}  // namespace darsova::ui::transport
