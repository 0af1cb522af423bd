#pragma once
// The teacher-absence tab: one row per teacher not archived, for one day. Ticking a teacher absent shows a
// justification selector and a reason field (a proposed reason or any typed text) on the row; one save
// records, changes and removes the day's absences of every listed teacher. Three chips count what stands on
// screen, saved or not.
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/modules/attendance/stat_chip.h"
#include "darsova/ui/page.h"

namespace darsova::ui::attendance {

class TeacherAbsencesTab : public QWidget, public Page {
    Q_OBJECT
  public:
    static constexpr int COL_ABSENT = 3;
    static constexpr int COL_JUSTIFIED = 4;
    static constexpr int COL_REASON = 5;

    explicit TeacherAbsencesTab(components::AppContext& ctx, QWidget* parent = nullptr);

    // Reloads the rows of the chosen day. After a failed read (shown) the tab holds no row and offers no
    // save: a save with nothing read would record nothing and report success.
    void refresh() override;
    // Sends the marks of every listed teacher for the day.
    void save();
    // The justification selector or the reason field of a row (COL_JUSTIFIED, COL_REASON).
    QComboBox* cell_combo(int row, int column) const;

    components::AppContext& ctx;
    std::vector<std::int64_t> teacher_ids;
    QDateEdit* day = nullptr;
    StatChip* chip_absent = nullptr;
    StatChip* chip_justified = nullptr;
    StatChip* chip_unjustified = nullptr;
    QTableWidget* table = nullptr;
    QPushButton* btn_save = nullptr;
    bool editable = false;

  private:
    QComboBox* _justif_combo(bool justified, bool visible);
    QComboBox* _reason_combo(const QString& text, bool visible);
    static QWidget* _in_cell(QComboBox* combo);
    void _item_changed(QTableWidgetItem* item);
    void _update_counts();
    bool _absent(int row) const;

    bool read_ok_ = false;  // the rows on screen come from a successful read
};

}  // namespace darsova::ui::attendance
