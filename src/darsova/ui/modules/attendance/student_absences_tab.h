#pragma once
// The roll-call tab: one dated occurrence of a group's weekly session. The user picks the group, the day and
// the session; the tab opens (or creates, planned) the occurrence, lists its students and lets the user tick
// the absent (justified or not) and late ones with a remark each; every student left unticked is saved
// present, all in one save. A remark is typed in its cell: the one field of the grid opens on the cell
// reached. Keyboard: the arrows move through the list, the space bar ticks the current cell, Enter in a
// remark goes to the next student. The group list is searched by typing any part of a name.
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <vector>

#include "darsova/services/attendance/roll_call.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/modules/attendance/stat_chip.h"
#include "darsova/ui/page.h"

namespace darsova::ui::attendance {

class StudentAbsencesTab : public QWidget, public Page {
    Q_OBJECT
  public:
    static constexpr int COL_ABSENT = 2;
    static constexpr int COL_JUSTIFIED = 3;
    static constexpr int COL_LATE = 4;
    static constexpr int COL_REMARK = 5;

    explicit StudentAbsencesTab(components::AppContext& ctx, QWidget* parent = nullptr);

    // Lists the groups again, then the day's sessions, and reopens the chosen session.
    void refresh() override;
    // The chosen group's weekly sessions on the chosen day; opens the chosen one.
    void load_sessions();
    // Obtains the occurrence of the chosen session on the chosen day and shows its roll call.
    void open_session();
    // Reads and shows the roll call of the open occurrence again. A failed read empties the tab, so that a
    // save can never send the rows of the roll call shown before for another occurrence.
    void load_sheet();
    // Unticks every absent cell (late marks and remarks stay); nothing is written.
    void clear_absences();
    // Saves every row of the open roll call (unticked rows as present).
    void save();
    // Writes the stored roll call of the occurrence to a PDF and opens it.
    void print_sheet();
    // Marks on screen that differ from the roll call as read (and the user did not say to drop).
    bool unsaved() const;
    // Leaving with unsaved marks asks whether to save them; a refused save keeps the page.
    bool may_leave() override;

    // The occurrence whose roll call is open, if any: none after a failed read or with no session chosen.
    std::optional<std::int64_t> occurrence() const { return occurrence_id; }

  private:
    components::AppContext& ctx;
    std::optional<std::int64_t> occurrence_id;
    std::vector<services::attendance::SheetLine> lines;  // the roll call shown: row r shows lines[r]

    QComboBox* group = nullptr;      // "attendance_group"
    QDateEdit* day = nullptr;        // "day_date", the day navigator's
    QComboBox* session = nullptr;    // "attendance_session"
    QLabel* header = nullptr;        // "Info", the theme's name
    StatChip* chip_total = nullptr;  // the chips are the theme's "Card"s, told apart by caption
    StatChip* chip_present = nullptr;
    StatChip* chip_absent = nullptr;
    StatChip* chip_late = nullptr;
    QTableWidget* table = nullptr;     // "attendance_table"
    QPushButton* btn_none = nullptr;   // "attendance_clear"
    QPushButton* btn_print = nullptr;  // "attendance_print"
    QPushButton* btn_save = nullptr;   // "Primary", the theme's name

    bool dropped = false;  // the user chose not to save the marks on screen

    // Before the roll call on screen gives way to another (or to nothing): asks whether to save
    // its marks when they are not saved. True when they are saved or the user let them go.
    bool _offer_save();
    services::attendance::Marks _marks() const;
    void _clear(const QString& message);
    void _item_changed(QTableWidgetItem* item);
    int _absent_rows() const;
    int _late_rows() const;
    void _update_counts();
    bool _ticked(int row, int column) const;
};

}  // namespace darsova::ui::attendance
