/*
 * Estimates how wide each column must be without measuring every cell: one pass over the model
 * keeps, per visible column, the texts with the most characters, and only those go through the
 * view's delegate. The widest size hint becomes the column's width. The style option built here
 * serves every measurement, and ColumnShare reuses it to tell whether a cell is cut. Character
 * count only picks the candidates, so a shorter text in wide letters can be missed.
 */
#include "darsova/ui/components/column_fit.h"

#include <QAbstractItemDelegate>
#include <QHeaderView>
#include <QStyleOptionViewItem>
#include <algorithm>
#include <vector>

namespace darsova::ui::components {

QStyleOptionViewItem item_option(const QTableView* view) {
    QStyleOptionViewItem option;
    option.initFrom(view);
    // initFrom copies the view's own hover and focus, which belong to the widget and not to a cell
    // being measured.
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

std::vector<int> longest_text_widths(const QTableView* view, const TableModel& model, int sample) {
    const QHeaderView* header = view->horizontalHeader();
    const int count = model.rowCount();
    // Header and model may disagree on the number of columns; only those both know are measured.
    const int columns = std::min(model.columnCount(), header->count());
    if (columns <= 0) return {};
    const QStyleOptionViewItem option = item_option(view);
    std::vector<int> given(static_cast<std::size_t>(columns), 0);
    // A negative sample counts as 0, and then every width stays 0.
    const auto keep = static_cast<std::size_t>(std::max(0, std::min(sample, count)));
    // The `keep` longest texts of each column (in characters; the upper row first among equals),
    // found in one walk over the rows: each column's candidates are a small heap whose top is the
    // shortest kept, so a text is compared with it once and most go no further.
    using Entry = std::pair<qsizetype, int>;  // length, row
    // With (5,2), (5,7) and (9,1) held, the top is (5,7): the first to go when a longer text
    // comes.
    const auto shorter = [](const Entry& a, const Entry& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;  // top: shortest, lowest placed
    };
    std::vector<std::vector<Entry>> longest(static_cast<std::size_t>(columns));
    for (auto& heap : longest) heap.reserve(keep);
    std::vector<char> shown(static_cast<std::size_t>(columns));
    for (int column = 0; column < columns; ++column) shown[column] = !header->isSectionHidden(column);
    if (keep > 0) {
        for (int r = 0; r < count; ++r) {
            for (int column = 0; column < columns; ++column) {
                if (!shown[column]) continue;
                const QString* text = model.text(r, column);
                // A cell without text still enters as length 0.
                const Entry entry(text ? text->size() : 0, r);
                auto& heap = longest[static_cast<std::size_t>(column)];
                if (heap.size() < keep) {
                    heap.push_back(entry);
                    std::push_heap(heap.begin(), heap.end(), shorter);
                } else if (entry.first > heap.front().first) {
                    // With keep at 2 and lengths 3, 8, 5, the 5 replaces the 3; another 5 later
                    // changes nothing, as the test is strict.
                    std::pop_heap(heap.begin(), heap.end(), shorter);
                    heap.back() = entry;
                    std::push_heap(heap.begin(), heap.end(), shorter);
                }
            }
        }
    }
    for (int column = 0; column < columns; ++column) {
        if (!shown[column]) continue;
        int width = 0;
        for (const auto& [length, row] : longest[static_cast<std::size_t>(column)]) {
            const QModelIndex index = model.index(row, column);
            width = std::max(width, view->itemDelegateForIndex(index)->sizeHint(option, index).width());
        }
        // The grid line takes one pixel of the section.
        if (keep > 0 && view->showGrid()) ++width;
        given[static_cast<std::size_t>(column)] = width;
    }
    return given;
}

}  // namespace darsova::ui::components
