#pragma once
// The tick boxes of the attendance grids, drawn and clicked in one place: each box stands in the
// middle of its cell, and a click on the box as drawn toggles it, in both directions. The style's
// own layout of an item's tick box, under the theme's padding of the cells, draws the box a few
// pixels away from where it takes the click (to one side in French, to the other in Arabic), so
// that a click on part of the box did nothing. A click also makes its cell the current one, so
// that the space bar, which toggles the current cell, goes on from the box last clicked.
#include <QStyledItemDelegate>

namespace darsova::ui::attendance {

class TickDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    explicit TickDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    // Where the tick box of this cell is drawn (and clicked), in the view's viewport.
    QRect tick_rect(const QStyleOptionViewItem& option, const QModelIndex& index) const;

  protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
};

}  // namespace darsova::ui::attendance
