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

    // What one search asks and reads (defined with the tab's code).
    struct StudentQuery;
    struct StudentResult;
    struct TeacherResult;

  private:
    // Tests and benchmarks find the widgets by their names, the chips by their captions.
    components::AppContext& ctx;
    QComboBox* kind = nullptr;               // "search_kind"
    QDateEdit* d1 = nullptr;                 // "search_from"
    QDateEdit* d2 = nullptr;                 // "search_to"
    QComboBox* group = nullptr;              // "search_group"
    QComboBox* teacher = nullptr;            // "search_teacher"
    QComboBox* status = nullptr;             // "search_status"
    QPushButton* btn_search = nullptr;       // "Primary" (the theme's), own name "search_button"
    std::vector<StatChip*> chips;            // in their row's order, captioned after each search
    QLabel* capped = nullptr;                // "Muted" (the theme's), own name "search_capped"
    components::DataTable* table = nullptr;  // "search_table"
    QPushButton* btn_export = nullptr;       // "search_export"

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
