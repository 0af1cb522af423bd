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

    components::AppContext& ctx;
    components::DataTable* table = nullptr;
    QLabel* students_title = nullptr;
    QLineEdit* find = nullptr;
    QPushButton* btn_find = nullptr;
    QLabel* find_result = nullptr;
    QScrollArea* find_box = nullptr;  // holds find_result
    components::DataTable* students = nullptr;
    QPushButton* btn_new = nullptr;
    QPushButton* btn_edit = nullptr;
    QPushButton* btn_assign = nullptr;
    QPushButton* btn_enroll_all = nullptr;
    QPushButton* btn_enroll = nullptr;
    QPushButton* btn_unenroll = nullptr;
    QPushButton* btn_toggle = nullptr;
    QPushButton* btn_print = nullptr;
};

}  // namespace darsova::ui::transport
