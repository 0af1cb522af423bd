#pragma once
// Column widths of a long list from a few of its cells: measuring every cell (or a hundred rows)
// through the delegate costs most of a fill under the program's style sheet.
#include <QStyleOptionViewItem>
#include <QTableView>
#include <vector>

#include "darsova/ui/components/table_model.h"

namespace darsova::ui::components {

// The width each column of the view needs for the `sample` longest texts (in characters) the model
// holds in it, as QTableView::resizeColumnsToContents would measure those cells: the texts alone,
// title left out, by column (0 for a hidden one). Nothing is resized: the columns are sized once,
// by ColumnShare (column_share.h), from these widths and the titles.
// Cells measured per column when a list's rows change: the longest texts it holds.
inline constexpr int MEASURED_CELLS = 12;

// The options a table view hands its delegate to measure a cell (QTableView::initViewItemOption),
// the text measured unbounded.
QStyleOptionViewItem item_option(const QTableView* view);

std::vector<int> longest_text_widths(const QTableView* view, const TableModel& model, int sample);

}  // namespace darsova::ui::components
