#pragma once
// The columns of the registration wizard's groups tables, kept within each table's width by the
// rule of every list (column_share.h): every column as wide as its title and texts when they fit,
// what is left going to the columns of names (the group's, the teacher's); when they do not fit,
// titles go on two lines, then the names give way, cut at one level, the timetable, the room, the
// status, the figures and the reduction field staying whole. Again at each change of the table's
// width. The dialog asks for the width that shows them whole.
#include <vector>

class QTableView;
class QWidget;

namespace darsova::ui::students {

// Shares the table's width from now on; `words` are the columns that may give way.
void share_group_columns(QTableView* table, std::vector<int> words);

// Widens `dialog` (never narrows it), within its screen's caps and staying on the screen, so that
// the tables shown in `host`, a scroll area's content, have every column whole.
void widen_for_tables(QWidget* dialog, QWidget* host);

}  // namespace darsova::ui::students
