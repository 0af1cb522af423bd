#pragma once
// The teacher-absence tab: one row per teacher not archived, for one day. Ticking a teacher absent makes the
// justification and the reason (a proposed reason or any typed text) appear on the row, as text; the row
// being marked (the current one) holds the justification selector and the reason field, and no other row
// has a widget of its own. Unticking a row hides both but keeps what they held. One save records, changes
// and removes the day's absences of every listed teacher. Three chips count what stands on screen, saved or
// not.
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTableView>
#include <QWidget>

#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/modules/attendance/stat_chip.h"
#include "darsova/ui/modules/attendance/teacher_absence_model.h"
#include "darsova/ui/page.h"

namespace darsova::ui::attendance {

class TeacherAbsencesTab : public QWidget, public Page {
    Q_OBJECT
  public:
    static constexpr int COL_ABSENT = TeacherAbsenceModel::COL_ABSENT;
    static constexpr int COL_JUSTIFIED = TeacherAbsenceModel::COL_JUSTIFIED;
    static constexpr int COL_REASON = TeacherAbsenceModel::COL_REASON;

    explicit TeacherAbsencesTab(components::AppContext& ctx, QWidget* parent = nullptr);

    // Reloads the rows of the chosen day. After a failed read (shown) the tab holds no row and offers no
    // save: a save with nothing read would record nothing and report success.
    void refresh() override;
    // Sends the marks of every listed teacher for the day.
    void save();
    // The open editor of a cell (COL_JUSTIFIED: the justification selector, COL_REASON: the reason field);
    // none unless the row is the current one and is being marked.
    QComboBox* editor(int row, int column) const;

  private:
    components::AppContext& ctx;
    QDateEdit* day = nullptr;         // "day_date", the day navigator's
    StatChip* chip_absent = nullptr;  // the chips are the theme's "Card"s, told apart by caption
    StatChip* chip_justified = nullptr;
    StatChip* chip_unjustified = nullptr;
    QTableView* table = nullptr;  // "teacher_absences_table"
    // The table's model: its rows are the listed teachers, in row order, with whether the day may be
    // marked (`editable()`, false after a failed read).
    TeacherAbsenceModel* model = nullptr;
    QPushButton* btn_save = nullptr;  // "Primary", the theme's name

    // A tick or an editor changed a row: the editors follow, the chips count again.
    void _marks_changed(const QModelIndex& from, const QModelIndex& to);
    // Opens the editors on the current row when it is being marked, and closes those of the row left.
    void _place_editors();
    void _update_counts();
    // Fits the text columns to the rows read; the justification column gets its width once.
    void _size_columns();

    bool read_ok_ = false;  // the rows on screen come from a successful read
    int editor_row_ = -1;   // the row holding the editors, if any
    bool sized_ = false;    // the justification column has its width
};

}  // namespace darsova::ui::attendance
