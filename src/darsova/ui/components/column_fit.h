#pragma once
// Column widths of a long list from a few of its cells: measuring every cell (or a hundred rows)
// through the delegate costs most of a fill under the program's style sheet.
#include <QTableView>
#include <vector>

#include "darsova/ui/components/table_model.h"

namespace darsova::ui::components {

// Sizes every column of the view to its title and to the `sample` longest texts (in characters)
// the model holds in it, as QTableView::resizeColumnsToContents would size it from those cells.
// Returns the widths of the texts alone, title left out, by column (0 for a hidden one).
std::vector<int> fit_columns_to_longest(QTableView* view, const TableModel& model, int sample);

}  // namespace darsova::ui::components
