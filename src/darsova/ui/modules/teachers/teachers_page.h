#pragma once
// The teachers page: the centre's teachers with a status filter read from the database and a
// search that narrows the rows already read (no database read per keystroke), the teaching groups
// and weekly timetable of the selected teacher, and the teacher form for new and changed teachers.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/page.h"

namespace darsova::ui::teachers {

// The translation key of each weekday number of a teaching session (1 Monday ... 7 Sunday).
inline constexpr std::array<const char*, 7> DAYS = {"days.1", "days.2", "days.3", "days.4",
                                                    "days.5", "days.6", "days.7"};

class TeachersPage : public QWidget, public Page {
    Q_OBJECT
  public:
    explicit TeachersPage(components::AppContext& ctx, QWidget* parent = nullptr);

    // Reads the teachers of the chosen status (one read session); on a failed read (shown) the
    // rows stay as they were. Then shows those matching the search and reloads the detail.
    void refresh() override;
    // Reads the groups and timetable of the current row's teacher; empties both without one.
    void load_detail();

  public slots:
    void new_teacher();
    void edit();
    void export_list();

  private:
    // One teacher as read: its row and the folded texts the search looks in.
    struct Listed {
        components::TableRow row;
        QString haystack;
    };
    // Shows the read rows that match the search text.
    void apply_search();
    // Reloads the detail when the current teacher is not the one it shows.
    void follow_selection();

    components::AppContext& ctx;
    QPushButton* btn_new = nullptr;
    QLineEdit* search = nullptr;
    QComboBox* status = nullptr;
    components::DataTable* table = nullptr;
    QTabWidget* detail = nullptr;
    components::DataTable* t_groups = nullptr;
    components::DataTable* t_sched = nullptr;
    QPushButton* btn_edit = nullptr;
    QPushButton* btn_export = nullptr;
    std::vector<Listed> listed_;
    std::optional<std::int64_t> detail_of_;
    bool filling_ = false;  // set_rows in progress: its reselection is not a user's move
};

}  // namespace darsova::ui::teachers
