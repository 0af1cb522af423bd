#pragma once
// The transport groups tab: the groups (one per district) with their driver, vehicle, occupancy
// and fee, and under them the students the selected group serves, its district's beneficiaries
// first, then those registered in it. A search finds a transport student and selects the group
// that serves him. The buttons run the group actions (group_actions.h). Built without reading:
// refresh() reads, on first show.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QWidget>
#include <cstdint>
#include <optional>

#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/page.h"

namespace darsova::ui::transport {

class GroupsTab : public QWidget, public Page {
    Q_OBJECT
  public:
    explicit GroupsTab(components::AppContext& ctx, QWidget* parent = nullptr);

    // Reads the groups (a failed read, shown, keeps the rows shown), then the selected group's
    // students.
    void refresh() override;
    // The selected group's students; empty with no group selected or after a failed read.
    void load_students();
    // Searches the transport students for the typed text and selects the group of the first one
    // that has a group; a blank text hides the result and reads nothing.
    void find_student();

    // The students table's identifier of a student registered in the selected group is his
    // registration's; any other student's is student_key(his identifier).
    static QVariant student_key(std::int64_t eleve_id);

    // What the group actions (group_actions.h) read and set: the context, the selected group's
    // identifier (invalid with none), the group chosen (none: says so and gives nothing), the
    // selected student's row identifier (invalid with none) and a group to select.
    components::AppContext& context() const { return ctx; }
    QVariant selected_group_id() const;
    std::optional<std::int64_t> chosen_group();
    QVariant selected_student() const;
    void select_group(std::int64_t group_id);

  private:
    // Tests, benchmarks and the screens' tour find the widgets by their names.
    components::AppContext& ctx;
    components::DataTable* table = nullptr;     // "transport_groups_table", row identifier: the group's
    QLabel* students_title = nullptr;           // "SectionTitle" (the theme's)
    QLineEdit* find = nullptr;                  // "SearchBox" (the theme's), own name "transport_find"
    QPushButton* btn_find = nullptr;            // "transport_find_button"
    QLabel* find_result = nullptr;              // "Info" (the theme's), own name "transport_find_result"
    QScrollArea* find_box = nullptr;            // "transport_find_box", holds find_result
    components::DataTable* students = nullptr;  // "transport_students_table"
    QPushButton* btn_new = nullptr;             // "Primary" (the theme's), own name "transport_new_group"
    QPushButton* btn_edit = nullptr;            // "transport_edit_group"
    QPushButton* btn_assign = nullptr;          // "transport_assign"
    QPushButton* btn_enroll_all = nullptr;      // "transport_enroll_all"
    QPushButton* btn_enroll = nullptr;          // "transport_enroll"
    QPushButton* btn_unenroll = nullptr;        // "transport_unenroll"
    QPushButton* btn_toggle = nullptr;          // "transport_toggle"
    QPushButton* btn_print = nullptr;           // "transport_print_passengers"
};

}  // namespace darsova::ui::transport
