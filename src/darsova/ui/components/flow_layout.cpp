/*
 * Arranges widgets in wrapping lines, measuring and placing with one routine, so the height
 * promised to the parent and the positions applied later follow the same rules. heightForWidth()
 * runs _layout() without applying, and setGeometry() runs it again with the real rectangle. Items
 * arrive in _items through addItem(), belong to the layout, and pass to the caller on takeAt().
 */
#include "darsova/ui/components/flow_layout.h"

#include <QWidget>
#include <algorithm>
#include <vector>

namespace darsova::ui::components {

FlowLayout::FlowLayout(QWidget* parent, int spacing) : QLayout(parent), _spacing(spacing) {
    setContentsMargins(0, 0, 0, 0);
}

// takeAt(0) returns null once the list is empty, which ends the loop. Deleting an item leaves its
// widget alone; the parent widget owns that.
FlowLayout::~FlowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addWidget(QWidget* widget, int, Qt::Alignment) {
    QLayout::addWidget(widget);
}

void FlowLayout::addStretch(int) {}

void FlowLayout::addSpacing(int) {}

void FlowLayout::addItem(QLayoutItem* item) {
    _items.append(item);
}

int FlowLayout::count() const {
    return static_cast<int>(_items.size());
}

QLayoutItem* FlowLayout::itemAt(int index) const {
    if (index < 0 || index >= _items.size()) return nullptr;
    return _items.at(index);
}

QLayoutItem* FlowLayout::takeAt(int index) {
    if (index < 0 || index >= _items.size()) return nullptr;
    return _items.takeAt(index);
}

Qt::Orientations FlowLayout::expandingDirections() const {
    return {};
}

bool FlowLayout::hasHeightForWidth() const {
    return true;
}

int FlowLayout::heightForWidth(int width) const {
    return _layout(QRect(0, 0, width, 0), false);
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    _layout(rect, true);
}

QSize FlowLayout::sizeHint() const {
    return minimumSize();
}

QSize FlowLayout::minimumSize() const {
    QSize size;  // -1 by -1
    // Width and height are maximised separately: minimums of 80x20 and 50x30 give 80x30, enough
    // for one item per line.
    for (const QLayoutItem* item : _items) size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

int FlowLayout::_layout(const QRect& rect, bool apply) const {
    const QMargins m = contentsMargins();
    const QRect area = rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
    const QWidget* owner = parentWidget();
    const bool rtl = owner && owner->layoutDirection() == Qt::RightToLeft;

    // A line's items are placed once it is complete, each centred on the line's height: a label
    // stands level with the taller field beside it.
    struct Placed {
        QLayoutItem* item;
        int x;
        QSize hint;
    };
    std::vector<Placed> line;
    int x = 0;
    int y = area.y();
    int line_height = 0;
    const auto place_line = [&] {
        if (apply)
            for (const Placed& p : line) {
                // QRect::right() is the last pixel inside, hence the +1: in an area from 0 to 199,
                // a first item 50 wide starts at 150.
                const int left = rtl ? area.right() - p.x - p.hint.width() + 1 : area.left() + p.x;
                p.item->setGeometry(QRect(QPoint(left, y + (line_height - p.hint.height()) / 2), p.hint));
            }
        line.clear();
    };
    for (QLayoutItem* item : _items) {
        if (const QWidget* w = item->widget()) {
            // Explicitly hidden widgets take no room; a widget whose window is not shown yet does.
            const QWidget* ref = w->parentWidget() ? w->parentWidget() : w;
            if (!w->isVisibleTo(ref)) continue;
        }
        const QSize hint = item->sizeHint();
        // With width 200, spacing 6 and items of 90, 90 and 60, the third would start at 192 and
        // wraps. The x > 0 test keeps an item wider than the area from leaving an empty line above
        // it.
        if (x > 0 && x + hint.width() > area.width()) {
            // Must come before the updates below, since the lambda reads y and line_height by
            // reference.
            place_line();
            x = 0;
            y += line_height + _spacing;
            line_height = 0;
        }
        line.push_back({item, x, hint});
        x += hint.width() + _spacing;
        line_height = std::max(line_height, hint.height());
    }
    place_line();
    return y + line_height - rect.y() + m.bottom();
}

}  // namespace darsova::ui::components
