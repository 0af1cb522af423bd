#pragma once
// The groups page: the teaching groups of a school year with their fill, filtered by year, level,
// subject and computed status; under the list the current group's fill, active members and
// teacher history, in a pane the user can resize or collapse; the actions on the current group
// below. The page is built without reading; one refresh is one read session: the filter lists,
// the groups, every group's active enrolment count and the names they show, in a few statements
// whatever the number of groups.
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QWidget>
#include <cstdint>
#include <optional>

#include "darsova/services/pedagogy/groups.h"
#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/page.h"

namespace darsova::ui::groups {

// 100 * enrolled / capacity as a whole percentage, an exact half going to the even number, then
// " %" (1 of 8 gives "12 %", 3 of 8 "38 %"); "0 %" for a capacity of 0.
QString fill_rate_text(long long enrolled, long long capacity);

class GroupsPage : public QWidget, public Page {
    Q_OBJECT
  public:
    explicit GroupsPage(components::AppContext& ctx, QWidget* parent = nullptr);

    // Reads the filter lists and the groups under the current filters (a failed read, shown, keeps
    // what was shown), then the detail of the current group.
    void refresh() override;
    // Fills the lower pane for the current group, or shows the hint when there is none.
    void load_detail();

  public slots:
    void new_group();
    void change_capacity();
    void change_teacher();
    void edit_details();
    // Closes an open group or reopens a closed one, after asking the reason.
    void toggle_close();
    void archive();
    void print_list();
    // The rows as shown to a workbook.
    void export_list();

  private:
    components::AppContext& ctx;
    QPushButton* btn_new = nullptr;
    QComboBox* year = nullptr;
    QComboBox* level = nullptr;
    QComboBox* subject = nullptr;
    QComboBox* state = nullptr;
    QSplitter* splitter = nullptr;
    components::DataTable* table = nullptr;
    QProgressBar* fill = nullptr;
    QLabel* info = nullptr;
    components::DataTable* members = nullptr;
    components::DataTable* history = nullptr;
    QPushButton* btn_capacity = nullptr;
    QPushButton* btn_teacher = nullptr;
    QPushButton* btn_details = nullptr;
    QPushButton* btn_toggle = nullptr;
    QPushButton* btn_archive = nullptr;
    QPushButton* btn_print = nullptr;
    QPushButton* btn_export = nullptr;

    // The fill bar of the current group: enrolled / capacity; empty without a group.
    void show_fill(const std::optional<services::pedagogy::GroupCapacity>& capacity);
    QWidget* build_filters();
    QWidget* build_actions();
    // The current group; without one, says so ("groups.select_hint") and gives none.
    std::optional<std::int64_t> selected();
};

}  // namespace darsova::ui::groups
