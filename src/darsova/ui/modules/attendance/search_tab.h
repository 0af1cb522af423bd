#pragma once
// The search tab: the students' marks or the teachers' absences of a period, with counter chips
// and the Excel export of the table as shown. The student marks of a year run to six figures: the
// table shows at most MAX_ROWS of them, the most recent, and says so; the chips always count the
// whole period. Every search is a fixed number of queries, whatever the number of rows.
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <optional>
#include <vector>

#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/modules/attendance/stat_chip.h"
#include "darsova/ui/page.h"

namespace darsova::ui::attendance {

class SearchTab : public QWidget, public Page {
    Q_OBJECT
  public:
    // The most rows one student search shows (and exports).
    static constexpr int MAX_ROWS = 2000;

    explicit SearchTab(components::AppContext& ctx, QWidget* parent = nullptr);

    // Reads the group and teacher lists again, then the result of the current kind and filters.
    void refresh() override;
    // Writes the rows as shown to a workbook the user picks.
    void export_rows();

    components::AppContext& ctx;
    QComboBox* kind = nullptr;
    QDateEdit* d1 = nullptr;
    QDateEdit* d2 = nullptr;
    QComboBox* group = nullptr;
    QComboBox* teacher = nullptr;
    QComboBox* status = nullptr;
    QPushButton* btn_search = nullptr;
    std::vector<StatChip*> chips;
    // Shown only when the result holds more rows than the table shows.
    QLabel* capped = nullptr;
    components::DataTable* table = nullptr;
    QPushButton* btn_export = nullptr;

    // What one search asks and reads (defined with the tab's code).
    struct StudentQuery;
    struct StudentResult;
    struct TeacherResult;

  private:
    bool students_kind() const;
    void _kind_changed();
    // The result of the current kind and filters, in one read.
    void search();
    void _set_chips(const std::vector<std::pair<QString, QString>>& items);
    StudentQuery student_query() const;
    void search_students();
    void search_teachers();
    // Show a result read; none after a failed read (shown), which keeps the students' result as it
    // was and empties the teachers'.
    void show_students(std::optional<StudentResult> read);
    void show_teachers(std::optional<TeacherResult> read);
};

}  // namespace darsova::ui::attendance
