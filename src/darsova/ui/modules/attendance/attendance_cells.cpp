/*
 * Makes the cells of tick-box grids and sets up the views that show them. check_table builds an
 * empty table, gives it the tick delegate and applies check_grid, which leaves the columns under
 * automatic sizing. fit_columns takes chosen columns out of that mode and gives them a fixed
 * starting width, so it has to run after check_grid and again when the contents change.
 */
#include "darsova/ui/modules/attendance/attendance_cells.h"

#include <QHeaderView>
#include <QStyleOptionViewItem>
#include <QTableWidget>
#include <QTableWidgetItem>
#include <algorithm>
#include <numeric>
#include <vector>

#include "darsova/ui/modules/attendance/tick_delegate.h"

namespace darsova::ui::attendance {

QTableWidgetItem* text_item(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

QTableWidgetItem* check_item(bool checked, bool enabled) {
    auto* item = new QTableWidgetItem;
    item->setFlags(enabled ? Qt::ItemIsUserCheckable | Qt::ItemIsEnabled : Qt::ItemIsUserCheckable);
    // The checkable flag alone draws no box: the item needs a check state, even for an unticked
    // cell.
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return item;
}

void check_grid(QTableView* view) {
    view->verticalHeader()->setVisible(false);
    view->verticalHeader()->setDefaultSectionSize(36);
    view->setAlternatingRowColors(true);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    view->horizontalHeader()->setStretchLastSection(true);
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    view->setMinimumHeight(150);
}

void fit_columns(QTableView* view, std::initializer_list<int> columns, int sample) {
    const QAbstractItemModel* model = view->model();
    QHeaderView* header = view->horizontalHeader();
    // The options the view itself hands its delegate (QAbstractItemView::initViewItemOption).
    QStyleOptionViewItem option;
    option.initFrom(view);
    // initFrom copies the view's own hover and focus, which say nothing about a cell and must not
    // affect its measured size.
    option.state &= ~(QStyle::State_MouseOver | QStyle::State_HasFocus);
    option.font = view->font();
    const int icon = view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
    option.decorationSize = view->iconSize().isValid() ? view->iconSize() : QSize(icon, icon);
    option.decorationPosition = QStyleOptionViewItem::Left;
    option.decorationAlignment = Qt::AlignCenter;
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.textElideMode = view->textElideMode();
    option.showDecorationSelected =
        view->style()->styleHint(QStyle::SH_ItemView_ShowDecorationSelected, nullptr, view);
    option.widget = view;

    std::vector<int> rows(static_cast<std::size_t>(model->rowCount()));
    // With 3 rows and a sample of 8, 3 are measured; with no rows the loop below is skipped and
    // the title decides the width.
    const auto measured = std::min<std::ptrdiff_t>(sample, std::ssize(rows));
    for (const int column : columns) {
        // Row numbers are listed afresh because the previous column's sort left them shuffled.
        std::iota(rows.begin(), rows.end(), 0);
        const auto length = [&](int row) { return model->index(row, column).data().toString().size(); };
        // Only the first measured places need sorting. Character count merely picks the
        // candidates; the delegate's size hint then gives their real width.
        std::partial_sort(rows.begin(), rows.begin() + measured, rows.end(),
                          [&](int a, int b) { return length(a) > length(b); });
        int width = 0;
        for (auto it = rows.begin(); it != rows.begin() + measured; ++it) {
            const QModelIndex index = model->index(*it, column);
            width = std::max(width, view->itemDelegateForIndex(index)->sizeHint(option, index).width());
        }
        if (view->showGrid()) ++width;
        header->setSectionResizeMode(column, QHeaderView::Interactive);
        // Cells of 80, 95 and 60 pixels give 95, or 96 with the grid line; a title needing 110
        // raises it to 110.
        header->resizeSection(column, std::max(width, header->sectionSizeHint(column)));
    }
}

QTableWidget* check_table(const QStringList& headers, QWidget* parent) {
    auto* table = new QTableWidget(0, static_cast<int>(headers.size()), parent);
    table->setHorizontalHeaderLabels(headers);
    // A view does not own its delegate, so the table is made its parent to have it deleted along
    // with the table.
    table->setItemDelegate(new TickDelegate(table));
    check_grid(table);
    return table;
}

}  // namespace darsova::ui::attendance
