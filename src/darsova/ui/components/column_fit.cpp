#include "darsova/ui/components/column_fit.h"

#include <QAbstractItemDelegate>
#include <QHeaderView>
#include <QStyleOptionViewItem>
#include <algorithm>
#include <numeric>
#include <vector>

namespace darsova::ui::components {

namespace {

// The options a table view hands its delegate (QTableView::initViewItemOption).
QStyleOptionViewItem view_option(const QTableView* view) {
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.state &= ~(QStyle::State_MouseOver | QStyle::State_HasFocus);
    if (!view->hasFocus()) option.state &= ~QStyle::State_Active;
    option.rect = QRect();  // a text is measured unbounded, not within the view
    option.font = view->font();
    option.locale = view->locale();
    option.locale.setNumberOptions(QLocale::OmitGroupSeparator);
    if (view->wordWrap()) option.features = QStyleOptionViewItem::WrapText;
    const int icon = view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
    option.decorationSize = view->iconSize().isValid() ? view->iconSize() : QSize(icon, icon);
    option.decorationPosition = QStyleOptionViewItem::Left;
    option.decorationAlignment = Qt::AlignCenter;
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.textElideMode = view->textElideMode();
    option.showDecorationSelected = true;
    option.widget = view;
    return option;
}

}  // namespace

std::vector<int> fit_columns_to_longest(QTableView* view, const TableModel& model, int sample) {
    QHeaderView* header = view->horizontalHeader();
    const int count = model.rowCount();
    const int columns = std::min(model.columnCount(), header->count());
    const QStyleOptionViewItem option = view_option(view);
    std::vector<int> rows(static_cast<std::size_t>(count));
    std::vector<int> given(static_cast<std::size_t>(columns), 0);
    const auto measured = std::min<std::ptrdiff_t>(sample, std::ssize(rows));
    for (int column = 0; column < columns; ++column) {
        if (header->isSectionHidden(column)) continue;
        std::vector<qsizetype> length(rows.size());
        for (int r = 0; r < count; ++r) {
            const QString* text = model.text(r, column);
            length[static_cast<std::size_t>(r)] = text ? text->size() : 0;
        }
        std::iota(rows.begin(), rows.end(), 0);
        std::partial_sort(rows.begin(), rows.begin() + measured, rows.end(), [&](int a, int b) {
            return length[static_cast<std::size_t>(a)] > length[static_cast<std::size_t>(b)];
        });
        int width = 0;
        for (auto it = rows.begin(); it != rows.begin() + measured; ++it) {
            const QModelIndex index = model.index(*it, column);
            width = std::max(width, view->itemDelegateForIndex(index)->sizeHint(option, index).width());
        }
        if (measured > 0 && view->showGrid()) ++width;
        given[static_cast<std::size_t>(column)] = width;
        header->resizeSection(column, std::max(width, header->sectionSizeHint(column)));
    }
    return given;
}

}  // namespace darsova::ui::components
