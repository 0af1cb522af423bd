#pragma once
// The cells and the grids of the roll-call and teacher-absence tabs: a read-only centred text cell,
// a tick-box cell, the grids' look and the roll call's table. Rows carry no identifier: each tab
// keeps its own per-row list in row order.
#include <QString>
#include <QStringList>
#include <initializer_list>

class QTableView;
class QTableWidget;
class QTableWidgetItem;
class QWidget;

namespace darsova::ui::attendance {

// The proposed reasons of a teacher absence, shown as "attendance.reason_<code>". Only proposals:
// what is stored is the text of the reason field, never a code.
inline constexpr const char* TEACHER_REASONS[] = {"illness", "family", "leave", "training", "other"};

// A cell showing `text` centred; enabled only, so it is drawn normally but cannot be selected,
// edited or ticked.
QTableWidgetItem* text_item(const QString& text);

// A tick-box cell without text, ticked when `checked`; the user can toggle it only when `enabled`
// (otherwise it is drawn disabled). Never selectable or editable.
QTableWidgetItem* check_item(bool checked, bool enabled);

// The look of the grids: no row numbers, 36 px rows, alternating colours, no selection, no
// editors, columns sized to their contents with the last one stretched. Tick-box cells still toggle
// with a click, or with the space bar on the current cell.
void check_grid(QTableView* view);

// Sizes these columns of the view to their contents, as ResizeToContents would, but measuring only
// the `sample` rows with the longest texts of each column (and its title): a grid of hundreds of rows
// is then sized without laying out every cell on each change. The user may still resize them.
void fit_columns(QTableView* view, std::initializer_list<int> columns, int sample = 8);

// An empty grid with these (translated) column titles and check_grid's look, its tick boxes drawn
// and clicked by TickDelegate, built inside `parent` (built in place, its style is worked out once).
QTableWidget* check_table(const QStringList& headers, QWidget* parent = nullptr);

}  // namespace darsova::ui::attendance
